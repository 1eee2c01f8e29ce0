#include "PersonWaits.h"

#include "Output.h"
#include "Startup.h"
#include "htmlview/HtmlView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace etikora {

PersonWaits &personWaits()
{
    static PersonWaits waits;
    return waits;
}

QString pageHtml(HtmlView *view)
{
    QString html;
    bool arrived = false;
    QEventLoop loop;
    view->engineView()->page()->toHtml([&](const QString &result) {
        html = result;
        arrived = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!arrived)
        loop.exec();
    return html;
}

namespace {

struct FloorRun
{
    double startMs = -1;
    TreeMemory memory;
    std::vector<double> steps;
};

std::optional<FloorRun> runFloor(const QString &mode, const QString &folder)
{
    const QString executable
        = QCoreApplication::applicationDirPath() + QStringLiteral("/etikora-bench-floor");
    const QSize size = personWaits().viewSize;
    ProbedApplication floor(executable,
        { QStringLiteral("--mode=") + mode, QStringLiteral("--pages=") + folder,
            QStringLiteral("--size=%1x%2").arg(size.width()).arg(size.height()) });
    FloorRun run;
    const auto painted = floor.waitFor("pagepainted", 60000);
    if (!painted)
        return std::nullopt;
    run.startMs = double(painted->value(3).toLongLong() - floor.startNs()) / 1e6;
    if (!floor.waitFor("ready", 30000))
        return std::nullopt;
    run.memory = processTreeMemory(floor.pid());
    floor.send("go");
    while (const auto line = floor.waitFor("step", 30000))
        run.steps.push_back(line->value(2).toDouble());
    // The first page after the start page warms the floor up, as the first
    // answer does in the main window; neither is counted.
    if (!run.steps.empty())
        run.steps.erase(run.steps.begin());
    return run;
}

QString ratioCell(double value)
{
    return value < 0 ? QStringLiteral("–") : QString::number(value, 'f', 2) + QChar(0xd7);
}

} // namespace

void runFloors(int size, const QStringList &pages, const QString &folder)
{
    PersonWaits &waits = personWaits();
    QDir().mkpath(folder);
    // The start page, a page to warm up with, then the pages measured.
    QStringList shown = pages;
    if (shown.size() > 1)
        shown.insert(1, shown.at(1));
    for (int i = 0; i < shown.size(); ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("page-%1.html").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(shown.at(i).toUtf8()) < 0)
            qFatal("cannot write the floor's pages into %s", qPrintable(folder));
    }
    for (const QString &mode : { QStringLiteral("swap"), QStringLiteral("sethtml") }) {
        progress(QStringLiteral("floor (%1) at %2 questions").arg(mode).arg(size));
        const std::optional<FloorRun> run = runFloor(mode, folder);
        if (!run || run->steps.empty()) {
            waits.problem
                = QStringLiteral("the floor program (%1) did not report its pages").arg(mode);
            continue;
        }
        if (mode == QLatin1String("swap")) {
            waits.floorSwap.values[size] = median(run->steps);
        } else {
            waits.floorSetHtml.values[size] = median(run->steps);
            waits.floorStartMs.push_back(run->startMs);
            waits.floorMemory.push_back(run->memory);
        }
    }
    const double answer = valueAt(waits.answerPainted, size);
    const double swap = valueAt(waits.floorSwap, size);
    const double setHtml = valueAt(waits.floorSetHtml, size);
    if (answer > 0 && swap > 0)
        waits.ratioSwap.values[size] = answer / swap;
    if (answer > 0 && setHtml > 0)
        waits.ratioSetHtml.values[size] = answer / setHtml;
}

void addAnswersOnScreen(int size, const ScreenTimes &times)
{
    PersonWaits &waits = personWaits();
    if (!times.problem.isEmpty())
        waits.screenProblem = QStringLiteral("at %1 questions: %2").arg(size).arg(times.problem);
    if (!times.summary.empty())
        waits.summaryOnScreen.values[size] = median(times.summary);
    if (times.app.empty() || times.floor.empty())
        return;
    waits.answerOnScreen.values[size] = median(times.app);
    waits.floorOnScreen.values[size] = median(times.floor);
    waits.ratioOnScreen.values[size] = median(times.app) / median(times.floor);
}

void printPersonWaits(const std::vector<int> &sizes, const StartupResult *startup)
{
    PersonWaits &waits = personWaits();
    say(QStringLiteral("### What a person waits for, beside the engine's floor"));
    say(QString());
    say(QStringLiteral(
        "The target rows are read off the screen: the application itself and the floor "
        "program are started on the same pages, each window's page area is watched through "
        "MIT-SHM about every millisecond, and a real key press (XTest) of Ctrl+Shift+T goes "
        "to Etikora and to the floor in turn. A page is on screen at the last change of the "
        "area before it stays the same for %1 ms. The rows measured inside the programs "
        "(first frame after the page, by requestAnimationFrame) are informative.")
            .arg(kQuietMs));
    say(QString());
    QStringList header { QStringLiteral("Answer → next page (ms, median)") };
    for (const int size : sizes)
        header << formatSize(size);
    header << QStringLiteral("Target") << QStringLiteral("Result");
    say(QStringLiteral("| ") + header.join(QStringLiteral(" | ")) + QStringLiteral(" |"));
    say(QStringLiteral("|") + QStringLiteral("---|").repeated(header.size()));
    for (const Row *line : { &waits.answerOnScreen, &waits.floorOnScreen, &waits.ratioOnScreen,
             &waits.summaryOnScreen, &waits.answerPainted, &waits.floorSwap, &waits.floorSetHtml,
             &waits.ratioSwap, &waits.ratioSetHtml }) {
        QStringList cells { line->name };
        std::optional<bool> verdict;
        for (const int size : sizes) {
            const double value = valueAt(*line, size);
            cells << (line->isRatio ? ratioCell(value) : formatMs(value));
            if (line == &waits.ratioOnScreen && value > 0)
                verdict = verdict.value_or(true) && value <= 1.1;
        }
        const bool target = line == &waits.answerOnScreen || line == &waits.floorOnScreen
            || line == &waits.ratioOnScreen;
        const bool screen = target || line == &waits.summaryOnScreen;
        cells << (target ? line->target
                : screen ? QString()
                         : QStringLiteral("informative"))
              << verdictText(verdict);
        say(QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |"));
    }
    say(QString());

    // The goal in words, from the figures above.
    int met = 0;
    int measured = 0;
    int worstSize = 0;
    double worst = -1;
    for (const auto &[size, ratio] : waits.ratioOnScreen.values) {
        ++measured;
        met += ratio <= 1.1 ? 1 : 0;
        if (ratio > worst) {
            worst = ratio;
            worstSize = size;
        }
    }
    if (measured > 0)
        say(QStringLiteral("Answer → next page on screen within 1.1× the floor: met at %1 of %2 "
                           "sizes; the largest ratio is %3 at %4 questions (%5 ms against %6 "
                           "ms).")
                .arg(met)
                .arg(measured)
                .arg(ratioCell(worst), formatSize(worstSize),
                    formatMs(valueAt(waits.answerOnScreen, worstSize)),
                    formatMs(valueAt(waits.floorOnScreen, worstSize))));
    if (!waits.screenProblem.isEmpty())
        say(QStringLiteral("Not read off the screen ") + waits.screenProblem + QLatin1Char('.'));
    say(QString());

    const ScreenTimes &start = waits.startOnScreen;
    if (!start.app.empty() && !start.floor.empty()) {
        const double ours = warmMedian(start.app);
        const double floor = warmMedian(start.floor);
        const double ratio = ours / floor;
        say(QStringLiteral("| Start, read off the screen | Etikora | Floor | Ratio | Target | "
                           "Result |"));
        say(QStringLiteral("|---|---|---|---|---|---|"));
        say(QStringLiteral("| Process start → start page on screen and still (median of %1 "
                           "warm runs each, in turn) | %2 ms | %3 ms | %4 | ≤ 1.1× | %5 |")
                .arg(start.app.size() - 1)
                .arg(formatMs(ours), formatMs(floor), ratioCell(ratio), verdictText(ratio <= 1.1)));
        say(QString());
    }
    if (!start.problem.isEmpty())
        say(QStringLiteral("Start not read off the screen: %1.\n").arg(start.problem));

    const auto mb = [](qint64 kiB) { return double(kiB) / 1024.0; };
    const double floorStart = median(waits.floorStartMs);
    std::vector<double> floorPss;
    std::vector<double> floorAnon;
    for (const TreeMemory &memory : waits.floorMemory) {
        floorPss.push_back(mb(memory.pssKiB));
        floorAnon.push_back(mb(memory.pssAnonKiB));
    }
    say(QStringLiteral("| Start-up beside the floor (setHtml of the start page; informative) | "
                       "Etikora | Floor | Ratio |"));
    say(QStringLiteral("|---|---|---|---|"));
    const auto ratioLine = [&](const QString &name, double ours, double floor,
                               const QString &unit) {
        say(QStringLiteral("| %1 | %2 %4 | %3 %4 | %5 |")
                .arg(name,
                    unit == QLatin1String("ms") ? formatMs(ours) : QString::number(ours, 'f', 0),
                    unit == QLatin1String("ms") ? formatMs(floor) : QString::number(floor, 'f', 0),
                    unit, ratioCell(ours > 0 && floor > 0 ? ours / floor : -1)));
    };
    if (startup && !startup->pagePaintedMs.empty()) {
        ratioLine(QStringLiteral("Process start → start page painted (median of warm runs)"),
            warmMedian(startup->pagePaintedMs), floorStart, QStringLiteral("ms"));
        ratioLine(QStringLiteral("PSS after start-up, all processes"),
            mb(startup->afterStartup.pssKiB), median(floorPss), QStringLiteral("MB"));
        ratioLine(QStringLiteral("Pss_Anon after start-up, all processes"),
            mb(startup->afterStartup.pssAnonKiB), median(floorAnon), QStringLiteral("MB"));
    } else {
        say(QStringLiteral("| start-up not measured | – | %1 ms | – |").arg(formatMs(floorStart)));
    }
    if (!waits.problem.isEmpty())
        say(QStringLiteral("\nProblem with the floor: ") + waits.problem);
}

} // namespace etikora
