#pragma once

#include <QList>
#include <QRect>

#include <memory>

namespace etikora {

// Reads a program's window off the X display as a person sees it, and types
// into it. One region of one window is watched at a time: each look copies
// it through shared memory (MIT-SHM) and says whether it differs from the
// look before. Keys are sent through the XTest extension, so that they reach
// the program as a real key press does. Regions covered by other windows of
// the same program (a splash screen) can be left out of the comparison.
class ScreenWatch
{
public:
    ScreenWatch();
    ~ScreenWatch();
    Q_DISABLE_COPY_MOVE(ScreenWatch)

    // Empty when the display, shared memory and XTest are all there;
    // otherwise what is missing.
    QString problem() const;

    // The largest shown top-level window of process pid that is at least
    // minSize; 0 when there is none yet.
    unsigned long findWindow(qint64 pid, const QSize &minSize) const;
    // The window's place on the screen.
    QRect windowRect(unsigned long window) const;
    // Where the other shown windows of process pid cover window, in its
    // coordinates.
    QList<QRect> coveringWindows(qint64 pid, unsigned long window) const;

    // Watches area (in window's coordinates), apart from the parts in
    // masked. The first look after this one counts as a change.
    bool watch(unsigned long window, const QRect &area, const QList<QRect> &masked = {});
    // Copies the region; true when it differs from the look before.
    bool look();

    // Raises the watched window and gives it the keyboard.
    void focus();
    // Presses and releases Ctrl+Shift+T (Etikora's TAK) or Ctrl+Shift+P
    // (Podsumowanie); the key events leave for the display on return.
    void pressControlShift(char letter);

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace etikora
