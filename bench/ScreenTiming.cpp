#include "ScreenTiming.h"

#include "Output.h"
#include "ScreenWatch.h"
#include "Settle.h"
#include "Startup.h"
#include "base/MonotonicClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>

namespace etikora {

namespace {

constexpr qint64 kQuietNs = qint64(kQuietMs) * 1000000;
// Podsumowanie is timed from the pages of the last questions answered.
constexpr int kSummaryPresses = 3;
// A look at the region about every millisecond.
constexpr qint64 kLookNs = 1000000;

void sleepUntil(qint64 ns)
{
    timespec until { time_t(ns / 1000000000), long(ns % 1000000000) };
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) { }
}

// Looks at the watched region until it has settled and ready() has said
// yes once; the time of its last change, or -1 when it did not settle
// within timeoutMs.
qint64 waitSettled(
    ScreenWatch &watch, Settle settle, int timeoutMs, const std::function<bool()> &ready = {})
{
    const qint64 end = monotonicNs() + qint64(timeoutMs) * 1000000;
    bool isReady = !ready;
    qint64 next = monotonicNs();
    for (;;) {
        const qint64 now = monotonicNs();
        settle.look(now, watch.look());
        isReady = isReady || ready();
        if (isReady && settle.isSettled(now))
            return settle.lastChangeNs();
        if (now > end)
            return -1;
        next = std::max(next + kLookNs, now);
        sleepUntil(next);
    }
}

// The window of pid at least minSize, waited for until it is shown.
unsigned long waitForWindow(
    const ScreenWatch &watch, qint64 pid, const QSize &minSize, int timeoutMs)
{
    const qint64 end = monotonicNs() + qint64(timeoutMs) * 1000000;
    while (monotonicNs() < end) {
        if (const unsigned long window = watch.findWindow(pid, minSize))
            return window;
        sleepUntil(monotonicNs() + 2 * kLookNs);
    }
    return 0;
}

// Gives the window the keyboard, waits until it is still, presses
// Ctrl+Shift+letter and times the press → the region settled after a
// change; -1 when it did not change or settle.
double pressAndWatch(ScreenWatch &watch, char letter)
{
    watch.focus();
    if (waitSettled(watch, Settle(kQuietNs, monotonicNs(), false), 10000) < 0)
        return -1;
    const qint64 pressed = monotonicNs();
    watch.pressControlShift(letter);
    const qint64 shown = waitSettled(watch, Settle(kQuietNs, pressed, true), 60000);
    return shown < 0 ? -1 : double(shown - pressed) / 1e6;
}

QString floorExecutable()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/etikora-bench-floor");
}

QStringList floorArguments(const QString &folder, const QSize &size)
{
    return { QStringLiteral("--mode=swap"), QStringLiteral("--keys"),
        QStringLiteral("--pages=") + folder,
        QStringLiteral("--size=%1x%2").arg(size.width()).arg(size.height()),
        QStringLiteral("--position=0,0") };
}

bool writePages(const QString &folder, const QStringList &pages)
{
    QDir().mkpath(folder);
    for (int i = 0; i < pages.size(); ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("page-%1.html").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(pages.at(i).toUtf8()) < 0)
            return false;
    }
    return true;
}

// Where the application's page view lies in its main window.
std::optional<QRect> pageArea(ProbedApplication &app)
{
    app.send("area");
    const auto area = app.waitFor("area", 10000);
    if (!area)
        return std::nullopt;
    const QRect rect(area->value(2).toInt(), area->value(3).toInt(), area->value(4).toInt(),
        area->value(5).toInt());
    return rect.isEmpty() ? std::nullopt : std::optional<QRect>(rect);
}

QSize reach(const QRect &area)
{
    return QSize(area.right() + 1, area.bottom() + 1);
}

// Process start → its window's area settled, once the process has said that
// its page is painted: the page is on screen, not a blank view that stays
// still while the engine starts.
double timeStart(ProbedApplication &process, const QRect &area, const QSize &minSize)
{
    ScreenWatch watch;
    const unsigned long window = waitForWindow(watch, process.pid(), minSize, 60000);
    // The application's splash screen stands over its main window at first;
    // what it covers is left out.
    if (!window || !watch.watch(window, area, watch.coveringWindows(process.pid(), window)))
        return -1;
    const qint64 shown = waitSettled(watch, Settle(kQuietNs, monotonicNs(), true), 60000,
        [&] { return process.poll("pagepainted").has_value(); });
    return shown < 0 ? -1 : double(shown - process.startNs()) / 1e6;
}

} // namespace

ScreenTimes measureAnswersOnScreen(const QString &executable, const QString &product,
    const std::vector<std::pair<int, int>> &targets, const QStringList &pages,
    const QString &folder)
{
    ScreenTimes times;
    ScreenWatch appWatch;
    ScreenWatch floorWatch;
    if (!appWatch.problem().isEmpty()) {
        times.problem = appWatch.problem();
        return times;
    }
    if (targets.empty() || int(targets.size()) != pages.size() - 1 || !writePages(folder, pages)) {
        times.problem = QStringLiteral("no pages to show");
        return times;
    }
    const auto select = [](ProbedApplication &app, const std::pair<int, int> &target) {
        app.send(QByteArray("select ") + QByteArray::number(target.first) + ' '
            + QByteArray::number(target.second));
        return app.waitFor("selected", 60000).has_value();
    };

    // A copy of its own: the benchmark's window holds the product open, and
    // the application would find it locked.
    const QString copy = QDir(folder).filePath(QStringLiteral("product.etk"));
    if (!QFile::copy(product, copy)) {
        times.problem = QStringLiteral("cannot copy the product");
        return times;
    }
    // Ended without saving, it leaves a recovery copy of the product, in a
    // data folder of this run's own.
    ProbedApplication app(executable, { copy }, QDir(folder).filePath(QStringLiteral("data")));
    if (!app.waitFor("ready", 600000) || !select(app, targets.front())) {
        times.problem = QStringLiteral("the application did not show the product: ") + app.errors();
        return times;
    }
    const std::optional<QRect> area = pageArea(app);
    const unsigned long appWindow
        = area ? waitForWindow(appWatch, app.pid(), reach(*area), 30000) : 0;
    if (!appWindow || !appWatch.watch(appWindow, *area)) {
        times.problem = QStringLiteral("the application's window was not found");
        return times;
    }

    ProbedApplication floor(floorExecutable(), floorArguments(folder, area->size()));
    const unsigned long floorWindow = floor.waitFor("ready", 60000)
        ? waitForWindow(floorWatch, floor.pid(), area->size(), 30000)
        : 0;
    if (!floorWindow || !floorWatch.watch(floorWindow, QRect(QPoint(), area->size()))) {
        times.problem = QStringLiteral("the floor's window was not found");
        return times;
    }
    if (appWatch.windowRect(appWindow).intersects(floorWatch.windowRect(floorWindow)))
        progress(QStringLiteral("the application's and the floor's windows overlap: each is "
                                "raised before its press"));

    // One press of each in turn, so that whatever else loads the machine
    // falls on both alike.
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!select(app, targets[i])) {
            times.problem = QStringLiteral("the application did not select a question");
            break;
        }
        const double ours = pressAndWatch(appWatch, 't');
        const double floorTime = pressAndWatch(floorWatch, 't');
        if (ours < 0 || floorTime < 0) {
            times.problem = QStringLiteral("a press did not change the page on screen");
            break;
        }
        if (i == 0)
            continue;
        times.app.push_back(ours);
        times.floor.push_back(floorTime);
    }
    for (int i = 0; i < kSummaryPresses && times.problem.isEmpty(); ++i) {
        // Another question each time: selecting the item already current
        // would not bring its page back from the summary.
        if (!select(app, targets[targets.size() - 1 - size_t(i) % targets.size()])) {
            times.problem = QStringLiteral("the application did not select a question");
            break;
        }
        const double summary = pressAndWatch(appWatch, 'p');
        if (summary < 0) {
            times.problem = QStringLiteral("Podsumowanie did not settle on screen");
            break;
        }
        times.summary.push_back(summary);
    }
    // The answers changed the product: asked to quit, the application would
    // ask whether to save them.
    app.kill();
    return times;
}

ScreenTimes measureStartsOnScreen(
    const QString &executable, const QString &startPage, const QString &folder, int runs)
{
    ScreenTimes times;
    {
        ScreenWatch watch;
        if (!watch.problem().isEmpty()) {
            times.problem = watch.problem();
            return times;
        }
    }
    if (!writePages(folder, { startPage })) {
        times.problem = QStringLiteral("cannot write the floor's start page");
        return times;
    }
    // The page area of the start page, from a start that is not timed.
    std::optional<QRect> area;
    {
        ProbedApplication app(executable);
        if (app.waitFor("ready", 60000))
            area = pageArea(app);
    }
    if (!area) {
        times.problem = QStringLiteral("the application did not tell its page area");
        return times;
    }
    for (int run = 0; run < runs; ++run) {
        progress(QStringLiteral("start on screen, run %1 of %2").arg(run + 1).arg(runs));
        double ours = -1;
        double floorTime = -1;
        {
            ProbedApplication app(executable);
            ours = timeStart(app, *area, reach(*area));
        }
        {
            ProbedApplication floor(floorExecutable(), floorArguments(folder, area->size()));
            floorTime = timeStart(floor, QRect(QPoint(), area->size()), area->size());
        }
        if (ours < 0 || floorTime < 0) {
            times.problem = QStringLiteral("a start page did not settle on screen");
            return times;
        }
        times.app.push_back(ours);
        times.floor.push_back(floorTime);
    }
    return times;
}

} // namespace etikora
