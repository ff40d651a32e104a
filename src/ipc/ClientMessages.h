#pragma once

#include <QLatin1String>

// The messages between the core and the web side, by type. Fields are named
// beside each; a message without fields listed has none.
namespace ClientMessage {

// The connection's own: the web side's first message ("version"), its
// report whether any of its windows is visible ("visible", bool), and the
// core's request to end.
inline constexpr QLatin1String kHello{"hello"};
inline constexpr QLatin1String kWindows{"windows"};
inline constexpr QLatin1String kQuit{"quit"};

// Core → web side.
// The logged-in user (UserDataFields); an empty "username" means nobody.
// Sent first to every web side the core starts, and on every change.
inline constexpr QLatin1String kUser{"user"};
// Show the main window in front.
inline constexpr QLatin1String kShowMainWindow{"showMainWindow"};
// A copied item link for the link popup: "link".
inline constexpr QLatin1String kShowLink{"showLink"};
// A copied item link for the first tab's search box: "link", and
// "moveButton" (bool) to bring the window up with the pointer on the
// look-up button.
inline constexpr QLatin1String kFillSearchBox{"fillSearchBox"};
// The user centre for the logged-in user: "personalTab" (bool) picks the
// main window's personal tab instead of the dialog.
inline constexpr QLatin1String kOpenUserCentre{"openUserCentre"};
// The provider login page: "provider" (LoginPages::Provider), "width",
// "height". Answered by kProviderReply (if any), then kProviderClosed.
inline constexpr QLatin1String kOpenProviderLogin{"openProviderLogin"};
// The registration page. Answered by kRegistered (if any), then
// kRegistrationClosed.
inline constexpr QLatin1String kOpenRegistration{"openRegistration"};
// Close every window but the main window (a change of user).
inline constexpr QLatin1String kCloseOtherWindows{"closeOtherWindows"};
// The settings file changed: read it again.
inline constexpr QLatin1String kSettingsChanged{"settingsChanged"};

// Web side → core.
// Open the login dialog.
inline constexpr QLatin1String kLogin{"login"};
// The user centre was asked for ("personalTab" as above): the core logs
// the user in first if nobody is, then answers with kOpenUserCentre.
inline constexpr QLatin1String kUserCentre{"userCentre"};
// The user centre dialog opened or closed: "open" (bool).
inline constexpr QLatin1String kUserCentreShown{"userCentreShown"};
// The user centre's quit button: log out and ask for a login.
inline constexpr QLatin1String kUserCentreQuit{"userCentreQuit"};
// An Alipay account was bound: the changed figures of the user, as
// UserDataFields.
inline constexpr QLatin1String kBound{"bound"};
inline constexpr QLatin1String kChangeUser{"changeUser"};
inline constexpr QLatin1String kOpenSettings{"openSettings"};
inline constexpr QLatin1String kCheckForUpdate{"checkForUpdate"};
// Quit the whole client (the menu's quit, or closing with "quit" chosen).
inline constexpr QLatin1String kQuitClient{"quitClient"};
// The provider login page's reply: "reply".
inline constexpr QLatin1String kProviderReply{"providerReply"};
// "answered" (bool): a reply came before the page closed.
inline constexpr QLatin1String kProviderClosed{"providerClosed"};
// A new account: "user", "password".
inline constexpr QLatin1String kRegistered{"registered"};
inline constexpr QLatin1String kRegistrationClosed{"registrationClosed"};

} // namespace ClientMessage
