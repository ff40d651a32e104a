#pragma once

#include <QLoggingCategory>

// Moments that the benchmarks measure (start-up, copy to popup), written to
// the "rebato.timing" category, which is off unless switched on
// (QT_LOGGING_RULES="rebato.timing.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcTiming)

namespace Timing {

// Writes "<what> at <milliseconds since the epoch>".
void mark(const char *what);

} // namespace Timing
