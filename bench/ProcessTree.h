#pragma once

#include <QList>
#include <QtGlobal>

// A process and all its descendants, read from /proc (Linux): the client or
// the baseline with their WebEngine helper processes.
namespace ProcessTree {

// The process and every process below it, the process first.
QList<qint64> members(qint64 root);

// The web engine's renderer processes in the tree: helper processes that
// another helper (the zygote) started.
QList<qint64> renderers(qint64 root);

// Sum of the proportional set sizes (smaps_rollup "Pss:"), in KiB.
qint64 pssKb(qint64 root);

// CPU time (user and system) used so far by the processes now in the tree,
// in milliseconds.
qint64 cpuMs(qint64 root);

} // namespace ProcessTree
