#pragma once

#include <QLatin1String>

// On the web side's command line at the client's start: show the main
// window at once, without waiting for the core to ask.
inline constexpr QLatin1String kShowMainWindowArgument{"--show-main-window"};
