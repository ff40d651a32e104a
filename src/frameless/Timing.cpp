/*
 * Writes a timestamped debug line to lcTiming, which is off by default because its minimum level
 * is warnings.
 */
#include "Timing.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(lcTiming, "rebato.timing", QtWarningMsg)

namespace Timing {

void mark(const char *what)
{
    if (lcTiming().isDebugEnabled())
        qCDebug(lcTiming, "%s at %lld", what, QDateTime::currentMSecsSinceEpoch());
}

} // namespace Timing
