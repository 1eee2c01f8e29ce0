#include "Machine.h"

#include <QFile>
#include <QGuiApplication>
#include <QSysInfo>

#include <libxml/xmlversion.h>

#include <unistd.h>

namespace etikora {

namespace {

// The value of the first "name: value" line of a /proc file that starts with
// prefix. Such files report a size of 0, so they are read to their end.
QString firstLineOf(const QString &path, const QByteArray &prefix)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
    }
    return {};
}

} // namespace

QString machineDescription()
{
    const QString cpu = firstLineOf(QStringLiteral("/proc/cpuinfo"), "model name");
    const QString memory = firstLineOf(QStringLiteral("/proc/meminfo"), "MemTotal");
    const double memoryGiB = memory.split(QLatin1Char(' ')).value(0).toDouble() / 1024.0 / 1024.0;
    return QStringLiteral("%1, %2 cores, %3 GiB RAM; %4 %5 (kernel %6); Qt %7, libxml2 %8; "
                          "platform \"%9\"%10")
        .arg(cpu.isEmpty() ? QStringLiteral("unknown CPU") : cpu)
        .arg(sysconf(_SC_NPROCESSORS_ONLN))
        .arg(memoryGiB, 0, 'f', 1)
        .arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture(),
            QSysInfo::kernelVersion(), QString::fromLatin1(qVersion()),
            QString::fromLatin1(LIBXML_DOTTED_VERSION), QGuiApplication::platformName(),
            qEnvironmentVariableIsSet("DISPLAY")
                ? QStringLiteral(", display %1").arg(qEnvironmentVariable("DISPLAY"))
                : QString());
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return QStringLiteral("%1, %2, %3")
        .arg(QString::fromLatin1(fields.value(0)), QString::fromLatin1(fields.value(1)),
            QString::fromLatin1(fields.value(2)));
}

} // namespace etikora
