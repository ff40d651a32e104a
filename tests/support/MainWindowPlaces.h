#pragma once

#include <QPoint>

// Places that the desktop tests click: on the main window (814 × 514),
// from its top-left corner, its title bar's buttons and the first tab's
// login link; on the update dialog its install button.
namespace MainWindowPlaces {

constexpr QPoint kMenuButton{742, 15};
constexpr QPoint kCloseButton{798, 15};
constexpr QPoint kPageLoginLink{705, 157};
// The update dialog's 立即更新 button, from the dialog's bottom-right
// corner (its buttons keep to that corner).
constexpr QPoint kUpdateInstallButtonFromBottomRight{118, 21};

} // namespace MainWindowPlaces
