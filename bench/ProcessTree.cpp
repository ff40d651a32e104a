/*
 * Reads Linux /proc to list a process tree and total its memory and CPU time. members builds a
 * parent-to-children map from every /proc/<pid>/stat and walks it from the root; renderers, pssKb
 * and cpuMs each call members afresh, so every figure covers the processes present at that call.
 * Processes that end between the scan and a later read add nothing.
 */
#include "ProcessTree.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <unistd.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of /proc/<pid>/stat after the command name, the first being
// the state (field 3 of proc(5)).
QList<QByteArray> statFields(qint64 pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype afterName = stat.lastIndexOf(')');
    // A missing file gives an empty list; e.g. "1234 (a b) S 1 …" yields "S", "1", ….
    return afterName < 0 ? QList<QByteArray>() : stat.mid(afterName + 2).split(' ');
}

bool isWebEngineHelper(qint64 pid)
{
    // cmdline holds the NUL-separated arguments; the name is matched anywhere in them, including
    // the program's path.
    return readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains("QtWebEngineProcess");
}

qint64 pssKbOf(qint64 pid)
{
    const QByteArray rollup = readFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    for (const QByteArray &line : rollup.split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

namespace ProcessTree {

QList<qint64> members(qint64 root)
{
    QHash<qint64, QList<qint64>> children;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &name : names) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 1)
            children[fields[1].toLongLong()].append(pid);
    }
    QList<qint64> tree;
    QList<qint64> pending{root};
    while (!pending.isEmpty()) {
        // takeFirst makes the walk breadth-first: the root, then its children, then their
        // children.
        const qint64 pid = pending.takeFirst();
        tree.append(pid);
        pending += children.value(pid);
    }
    return tree;
}

QList<qint64> renderers(qint64 root)
{
    QList<qint64> found;
    for (qint64 pid : members(root)) {
        const QList<QByteArray> fields = statFields(pid);
        // Both the process and its parent must be helpers, so the helper started directly by the
        // client or baseline is left out.
        if (fields.size() > 1 && isWebEngineHelper(pid)
            && isWebEngineHelper(fields[1].toLongLong()))
            found.append(pid);
    }
    return found;
}

qint64 pssKb(qint64 root)
{
    qint64 total = 0;
    for (qint64 pid : members(root))
        total += pssKbOf(pid);
    return total;
}

qint64 cpuMs(qint64 root)
{
    // utime and stime are fields 14 and 15 of proc(5), in clock ticks.
    const qint64 ticksPerSecond = sysconf(_SC_CLK_TCK);
    qint64 ticks = 0;
    for (qint64 pid : members(root)) {
        const QList<QByteArray> fields = statFields(pid);
        // The list starts at proc(5) field 3, so fields 14 and 15 sit at indexes 11 and 12.
        if (fields.size() > 12)
            ticks += fields[11].toLongLong() + fields[12].toLongLong();
    }
    // Example: 250 ticks at 100 ticks per second give 2500 ms.
    return ticks * 1000 / ticksPerSecond;
}

} // namespace ProcessTree
