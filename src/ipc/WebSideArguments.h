#pragma once

#include "WebSideCommandLine.h"

#include <QLatin1String>
#include <QStringList>

// The web side's command line, as the core starts it.
namespace WebSideArguments {

// "--core NAME": the core's private server to connect to.
inline constexpr QLatin1String kCore{REBATO_WEB_SIDE_CORE_OPTION};
// At the client's start: show the main window at once, without waiting for
// the core to ask.
inline constexpr QLatin1String kShowMainWindow{REBATO_WEB_SIDE_SHOW_MAIN_WINDOW_OPTION};

// The core's server named on the command line, or empty.
inline QString coreServer(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(kCore);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

} // namespace WebSideArguments
