#include "Startup.h"

#include "Output.h"
#include "Results.h"
#include "base/MonotonicClock.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace etikora {

double warmMedian(const std::vector<double> &values)
{
    // The first run reads everything from disk; the warm runs after it are
    // what a user sees on a second start.
    return values.size() > 1 ? median(std::vector<double>(values.begin() + 1, values.end()))
                             : median(values);
}

StartupResult measureStartup(const QString &executable, const QString &largest, int runs)
{
    StartupResult result;
    if (!QFileInfo(executable).isExecutable()) {
        result.problem = QStringLiteral("the application %1 was not found").arg(executable);
        return result;
    }
    for (int run = 0; run < runs; ++run) {
        progress(QStringLiteral("start-up run %1 of %2").arg(run + 1).arg(runs));
        ProbedApplication app(executable);
        const auto shown = app.waitFor("shown", 60000);
        if (!shown) {
            result.problem = QStringLiteral(
                "the application did not report its main window: it was built without the "
                "start-up probe (installStartupProbe in main.cpp)");
            return result;
        }
        result.shownMs.push_back(double(shown->value(3).toLongLong() - app.startNs()) / 1e6);
        result.shownSelfMs.push_back(shown->value(2).toDouble());
        if (const auto painted = app.waitFor("painted", 30000))
            result.paintedMs.push_back(
                double(painted->value(3).toLongLong() - app.startNs()) / 1e6);
        const bool ready = app.waitFor("ready", 60000).has_value();
        // The start page is painted after it has loaded, that is after the
        // probe is ready.
        if (const auto pagePainted = app.waitFor("pagepainted", 30000))
            result.pagePaintedMs.push_back(
                double(pagePainted->value(3).toLongLong() - app.startNs()) / 1e6);
        if (run + 1 < runs)
            continue;

        // Memory: once the start page is up and the engine's helper
        // processes have settled, then after the largest product and 50
        // pages.
        if (!ready) {
            result.problem = QStringLiteral("the start page did not load");
            return result;
        }
        QThread::msleep(3000);
        result.afterStartup = processTreeMemory(app.pid());
        if (largest.isEmpty())
            return result;
        progress(QStringLiteral("opening the largest product in the application"));
        app.send("open " + largest.toUtf8());
        if (const auto opened = app.waitFor("opened", 300000))
            result.openMs = opened->value(2).toDouble();
        progress(QStringLiteral("showing 50 pages in the application"));
        app.send("pages 50");
        if (const auto pages = app.waitFor("pages", 300000)) {
            result.pagesShown = pages->value(2).toInt();
            result.pagesMs = pages->value(3).toDouble();
        }
        QThread::msleep(3000);
        result.afterLargest = processTreeMemory(app.pid());
        if (!app.errors().isEmpty())
            result.problem = app.errors();
    }
    return result;
}

void printStartup(const StartupResult &startup, int largestSize)
{
    say(QString());
    const auto warm = warmMedian;
    say(QStringLiteral("| Start-up and memory | Value | Target | Result |"));
    say(QStringLiteral("|---|---|---|---|"));
    if (!startup.problem.isEmpty() && startup.shownMs.empty()) {
        say(QStringLiteral("| not measured: %1 | – | – | – |").arg(startup.problem));
        return;
    }
    const double shown = warm(startup.shownMs);
    const double painted = warm(startup.paintedMs);
    say(QStringLiteral("| Process start → main window shown (median of %1 warm runs) | %2 ms | "
                       "< 1500 ms | %3 |")
            .arg(std::max<size_t>(1, startup.shownMs.size() - 1))
            .arg(formatMs(shown), verdictText(shown >= 0 && shown < 1500)));
    say(QStringLiteral("| Process start → main window's first frame painted | %1 ms | | |")
            .arg(formatMs(painted)));
    say(QStringLiteral("| Process start → start page painted in the view | %1 ms | | |")
            .arg(formatMs(warm(startup.pagePaintedMs))));
    say(QStringLiteral("| Same, as the process counts from its own start (10 ms ticks) | %1 ms "
                       "| | |")
            .arg(formatMs(warm(startup.shownSelfMs))));
    if (!startup.shownMs.empty())
        say(QStringLiteral("| First (cold) run: start → shown | %1 ms | | |")
                .arg(formatMs(startup.shownMs.front())));
    const auto mb = [](const TreeMemory &memory) { return double(memory.pssKiB) / 1024.0; };
    const auto anonMb = [](const TreeMemory &memory) { return double(memory.pssAnonKiB) / 1024.0; };
    if (startup.afterStartup.processes > 0)
        say(QStringLiteral("| PSS after start-up, %1 processes | %2 MB | ≤ 300 MB | %3 |")
                .arg(startup.afterStartup.processes)
                .arg(mb(startup.afterStartup), 0, 'f', 0)
                .arg(verdictText(mb(startup.afterStartup) <= 300)));
    if (startup.afterStartup.processes > 0)
        say(QStringLiteral("| Pss_Anon after start-up | %1 MB | | |")
                .arg(anonMb(startup.afterStartup), 0, 'f', 0));
    if (startup.afterLargest.processes > 0) {
        say(QStringLiteral("| PSS after opening %1 questions and showing %2 pages, %3 processes "
                           "| %4 MB | ≤ 450 MB | %5 |")
                .arg(formatSize(largestSize))
                .arg(startup.pagesShown)
                .arg(startup.afterLargest.processes)
                .arg(mb(startup.afterLargest), 0, 'f', 0)
                .arg(verdictText(mb(startup.afterLargest) <= 450)));
        say(QStringLiteral("| Pss_Anon of the same | %1 MB | | |")
                .arg(anonMb(startup.afterLargest), 0, 'f', 0));
        say(QStringLiteral("| Open %1 questions in the application (until its page loaded) | %2 "
                           "ms | | |")
                .arg(formatSize(largestSize), formatMs(startup.openMs)));
        say(QStringLiteral("| %1 pages, each until loaded | %2 ms | | |")
                .arg(startup.pagesShown)
                .arg(formatMs(startup.pagesMs)));
    }
    if (!startup.problem.isEmpty())
        say(QStringLiteral("| problem: %1 | | | |").arg(startup.problem));
}

} // namespace etikora
