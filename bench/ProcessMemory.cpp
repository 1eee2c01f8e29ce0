#include "ProcessMemory.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

namespace {

// The parent of a process from /proc/PID/stat; the command name in
// parentheses may itself hold blanks and parentheses, so the fields are
// read after its last ')'.
qint64 parentOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

struct Rollup
{
    qint64 pss = 0;
    qint64 pssAnon = 0;
};

Rollup readRollup(qint64 pid)
{
    Rollup rollup;
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return rollup;
    // The file reports a size of 0, so it is read to its end at once.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const qint64 value
            = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
        if (line.startsWith("Pss:"))
            rollup.pss = value;
        else if (line.startsWith("Pss_Anon:"))
            rollup.pssAnon = value;
    }
    return rollup;
}

} // namespace

TreeMemory processTreeMemory(qint64 rootPid)
{
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid)
            children[parentOf(entry)].append(pid);
    }

    TreeMemory memory;
    QList<qint64> pending { rootPid };
    while (!pending.isEmpty()) {
        const qint64 pid = pending.takeLast();
        const Rollup rollup = readRollup(pid);
        memory.pssKiB += rollup.pss;
        memory.pssAnonKiB += rollup.pssAnon;
        ++memory.processes;
        pending.append(children.value(pid));
    }
    return memory;
}

qint64 processPssKiB(qint64 pid)
{
    return readRollup(pid).pss;
}
