#include "htmlview/FrameGate.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace etikora;

namespace {

// A window with a label and a stand-in for a web view: a widget whose focus
// proxy is the widget the engine's frames would be drawn into. Counts the
// label's paints.
class Window : public QWidget
{
public:
    Window()
    {
        label = new QLabel(QStringLiteral("Pytanie 1"), this);
        view = new QWidget(this);
        drawn = new QWidget(view);
        view->setFocusProxy(drawn);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addWidget(view);
        resize(300, 200);
        label->installEventFilter(this);
    }

    QLabel *label = nullptr;
    QWidget *view = nullptr;
    QWidget *drawn = nullptr;
    int labelPaints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == label && event->type() == QEvent::Paint)
            ++labelPaints;
        return QWidget::eventFilter(watched, event);
    }
};

// Counts the update requests a window is sent, whether it answers them or
// not: installed after the gate has begun to hold, it sees them first.
class RequestCount : public QObject
{
public:
    explicit RequestCount(QWidget *window) { window->installEventFilter(this); }
    int requests = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++requests;
        return false;
    }
};

} // namespace

class FrameGateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesWaitForTheViewsFrame();
    void changesShowAfterTheLongestWait();
    void hiddenWindowIsNotHeld();
};

void FrameGateTest::changesWaitForTheViewsFrame()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.labelPaints > 0);
    // Longer than any test runs: only the frame ends the hold.
    FrameGate gate(window.view, 3600 * 1000);

    gate.hold();
    QVERIFY(gate.isHolding());
    const int paintsBefore = window.labelPaints;
    RequestCount count(&window);
    window.label->setText(QStringLiteral("Pytanie 2"));
    // The window asks to be drawn and is not, while the view has no frame.
    QTRY_VERIFY(count.requests > 0);
    QCoreApplication::processEvents();
    QCOMPARE(window.labelPaints, paintsBefore);
    QVERIFY(gate.isHolding());

    // The view's frame comes: the window is drawn, the label with it.
    QCoreApplication::postEvent(window.drawn, new QEvent(QEvent::UpdateRequest));
    QTRY_VERIFY(window.labelPaints > paintsBefore);
    QVERIFY(!gate.isHolding());

    // Held no longer: the next change is drawn at once.
    const int paintsAfter = window.labelPaints;
    window.label->setText(QStringLiteral("Pytanie 3"));
    QTRY_VERIFY(window.labelPaints > paintsAfter);
}

void FrameGateTest::changesShowAfterTheLongestWait()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.labelPaints > 0);
    const int longest = 50;
    FrameGate gate(window.view, longest);

    QElapsedTimer clock;
    clock.start();
    gate.hold();
    const int paintsBefore = window.labelPaints;
    window.label->setText(QStringLiteral("Pytanie 2"));
    // No frame comes: the window is drawn all the same, once the gate has
    // waited its longest.
    QTRY_VERIFY_WITH_TIMEOUT(window.labelPaints > paintsBefore, 10000);
    QVERIFY(clock.elapsed() >= longest);
    QVERIFY(!gate.isHolding());
}

void FrameGateTest::hiddenWindowIsNotHeld()
{
    Window window;
    FrameGate gate(window.view);
    gate.hold();
    QVERIFY(!gate.isHolding());
}

QTEST_MAIN(FrameGateTest)
#include "tst_framegate.moc"
