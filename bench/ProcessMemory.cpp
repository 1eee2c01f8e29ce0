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

qint64 readPss(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    // The file reports a size of 0, so it is read to its end at once.
    const QList<QByteArray> lines = rollup.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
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
        memory.pssKiB += readPss(pid);
        ++memory.processes;
        pending.append(children.value(pid));
    }
    return memory;
}

qint64 processPssKiB(qint64 pid)
{
    return readPss(pid);
}
