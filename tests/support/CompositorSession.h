#pragma once

#include <QString>

// The compositor that run-on-testing-compositor brought up for a test: the
// command that runs its system's programs beside it, and its screen.
namespace CompositorSession {

// A command that runs a program of the compositor's system (foot, wl-copy,
// swaymsg, grim) beside it, as its user; empty outside such a session.
QString asCompositorUser();

// With REBATO_SCREENSHOTS naming a folder, the screen as it is now, taken
// by grim where the compositor lets it (the wlroots ones), saved there as
// "<subject>-<desktop>.png".
void saveScreenshot(const QString &subject);

} // namespace CompositorSession
