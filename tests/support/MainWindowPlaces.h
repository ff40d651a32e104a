#pragma once

#include <QPoint>

// Places on the main window (814 × 514) that the desktop tests click, from
// its top-left corner: its title bar's buttons and the first tab's login
// link.
namespace MainWindowPlaces {

constexpr QPoint kMenuButton{742, 15};
constexpr QPoint kCloseButton{798, 15};
constexpr QPoint kPageLoginLink{705, 157};

} // namespace MainWindowPlaces
