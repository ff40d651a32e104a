#pragma once

#include <QtGlobal>

// Memory of a process and all its descendants, from /proc (Linux).
namespace ProcessMemory {

// Sum of the proportional set sizes (smaps_rollup "Pss:"), in KiB.
qint64 treePssKb(qint64 pid);

} // namespace ProcessMemory
