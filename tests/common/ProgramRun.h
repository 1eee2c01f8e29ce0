#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a run of the built program left: its exit status (-1 when it did not
// end normally within two minutes) and its output.
struct ProgramRun
{
    int status = -1;
    QByteArray outputBytes;
    QString standardOutput;
    QString standardError;
};

// Runs the built program (ETIKORA_APP_EXECUTABLE) as a user would from a
// terminal without any display, in folder when one is given.
inline ProgramRun runProgram(const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(ETIKORA_APP_EXECUTABLE), arguments);
    ProgramRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.outputBytes = process.readAllStandardOutput();
    run.standardOutput = QString::fromLocal8Bit(run.outputBytes);
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
