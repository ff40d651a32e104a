/*
 * Sums the proportional set size of a process and all its descendants from Linux /proc. treePssKb
 * first maps every running pid to its parent from /proc/<pid>/stat, then walks down from the root
 * adding each process's Pss figure from smaps_rollup.
 */
#include "ProcessMemory.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened, e.g. of a process that has exited, gives an empty array, which
    // the callers treat as no data.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 pssKb(qint64 pid)
{
    const QByteArray rollup = readFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    for (const QByteArray &line : rollup.split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

namespace ProcessMemory {

qint64 treePssKb(qint64 root)
{
    // Parent of every process, from /proc/<pid>/stat (the fourth field).
    QHash<qint64, QList<qint64>> children;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &name : pids) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // The command name in parentheses may contain spaces or ')', so parsing starts after the
        // last ')'; +2 skips ") ", leaving the state first and the parent pid second.
        const qsizetype afterName = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(afterName + 2).split(' ');
        if (fields.size() > 1)
            children[fields[1].toLongLong()].append(pid);
    }
    qint64 total = 0;
    QList<qint64> pending{root};
    while (!pending.isEmpty()) {
        // Depth-first walk over the map; a process that ended since the scan adds 0.
        const qint64 pid = pending.takeLast();
        total += pssKb(pid);
        pending += children.value(pid);
    }
    return total;
}

} // namespace ProcessMemory
