#pragma once

#include "ProcessMemory.h"

#include "base/MonotonicClock.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <optional>
#include <vector>

namespace etikora {

// Start-up of the real application, started by the benchmark with its
// start-up probe on, and its memory after start-up and after the largest
// product.
struct StartupResult
{
    std::vector<double> shownMs;
    std::vector<double> paintedMs;
    std::vector<double> shownSelfMs; // as the process itself counts from its start
    std::vector<double> pagePaintedMs; // start → the start page painted in the view
    TreeMemory afterStartup;
    TreeMemory afterLargest;
    double openMs = -1;
    double pagesMs = -1;
    int pagesShown = 0;
    QString problem;
};

class ProbedApplication
{
public:
    // dataHome, when given, is the process's data folder (XDG_DATA_HOME),
    // for a run that leaves recovery copies no later start should find.
    explicit ProbedApplication(const QString &executable, const QStringList &arguments = {},
        const QString &dataHome = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ETIKORA_STARTUP_PROBE"), QStringLiteral("1"));
        if (!dataHome.isEmpty())
            environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_startNs = monotonicNs();
        m_process.start(executable, arguments);
    }

    ~ProbedApplication()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        send("quit");
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Ends the process without asking it, as for one that would ask to
    // save its changes first.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    qint64 startNs() const { return m_startNs; }
    qint64 pid() const { return m_process.processId(); }

    void send(const QByteArray &command)
    {
        m_process.write(command + '\n');
        m_process.waitForBytesWritten(1000);
    }

    // Makes the process ask for what it does next as "probe ..." lines on
    // its standard output, answering commands on its standard input.
    // The next line from the probe that starts with "probe <word>", or
    // nothing on time-out or exit.
    std::optional<QList<QByteArray>> waitFor(const QByteArray &word, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (auto fields = take(word))
                return fields;
            if (m_process.state() == QProcess::NotRunning)
                return std::nullopt;
            m_process.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - clock.elapsed())));
        }
        return std::nullopt;
    }

    // The same without waiting: the line if it has arrived already.
    std::optional<QList<QByteArray>> poll(const QByteArray &word)
    {
        if (!m_process.canReadLine())
            m_process.waitForReadyRead(0);
        return take(word);
    }

    QString errors() const { return m_errors.join(QStringLiteral("; ")); }

private:
    std::optional<QList<QByteArray>> take(const QByteArray &word)
    {
        while (m_process.canReadLine()) {
            const QList<QByteArray> fields = m_process.readLine().trimmed().split(' ');
            if (fields.value(0) != "probe")
                continue;
            if (fields.value(1) == "error")
                m_errors.append(QString::fromUtf8(fields.mid(2).join(' ')));
            if (fields.value(1) == word)
                return fields;
        }
        return std::nullopt;
    }

    QProcess m_process;
    qint64 m_startNs = 0;
    QStringList m_errors;
};

// Starts the application `runs` times; the last run also weighs its memory
// after start-up and after opening `largest` and showing 50 pages.
StartupResult measureStartup(const QString &executable, const QString &largest, int runs);
void printStartup(const StartupResult &startup, int largestSize);

// The median of the warm runs, that is of all but the first.
double warmMedian(const std::vector<double> &values);

} // namespace etikora
