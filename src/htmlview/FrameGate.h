#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace etikora {

// Puts a window's widget changes on the screen together with the next frame
// of a web view in it. A change of the widgets beside the view (a selection,
// a button, a status text) made while the view's engine prepares its next
// frame would otherwise reach the screen on its own first, and the frame
// after it: a second pass while the engine is at work, which costs a whole
// composition of the window where it is composed through OpenGL. Between
// hold() and the view's next frame the window's update requests wait, and
// one is made for all once the frame has come, or once the longest wait has
// passed.
class FrameGate : public QObject
{
    Q_OBJECT

public:
    // The longest the window waits for the view's frame, unless told.
    static constexpr int kLongestHoldMs = 250;
    // The wait of the gates the page views make from now on (tests wait
    // longer, so that a slow machine does not decide what they see).
    static int viewsLongestHoldMs();
    static void setViewsLongestHoldMs(int ms);

    // view: the web view, whose focus proxy is the widget the engine's
    // frames are drawn into; the gate holds the view's window.
    explicit FrameGate(
        QWidget *view, int longestHoldMs = kLongestHoldMs, QObject *parent = nullptr);
    ~FrameGate() override;

    void hold();
    void release();
    bool isHolding() const { return !m_window.isNull(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_view = nullptr;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_frameSource;
    QTimer m_timeout;
    bool m_withheld = false;
};

} // namespace etikora
