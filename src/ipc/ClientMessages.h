#pragma once

#include <QLatin1String>

// The messages between the core ("rebato") and the web side ("rebato-web"),
// by direction and type. Fields are named beside each; a message without
// fields listed has none. A change of meaning bumps IpcFrame::kVersion, the
// connection's one version.
namespace ClientMessage {

// Web side → core.
namespace ToCore {

// The connection's own: the web side's first message ("version", its
// IpcFrame::kVersion), and its report whether any of its windows is
// visible ("visible", bool) with the number of the core's messages it has
// handled ("handled"), at once, on every change and after each message.
inline constexpr QLatin1String kHello{"hello"};
inline constexpr QLatin1String kWindows{"windows"};
// The web side stays after ToWeb::kEndWebSide with "whenIdle": a window
// came up, or a request came before the end.
inline constexpr QLatin1String kEndRefused{"endRefused"};
// The requests for a window of the core (the login dialog, the settings,
// the update check, a change of user, the user centre and its quit, which
// may need the login) carry "window": the native id of the window that asked, as text,
// where the platform lets the core use it (X11); the core's window comes
// above it.
// The user asked for the login dialog.
inline constexpr QLatin1String kLoginRequested{"login"};
// The user asked for the user centre ("personalTab", bool): the core logs
// the user in first if nobody is, then answers with ToWeb::kShowUserCentre.
inline constexpr QLatin1String kUserCentreRequested{"userCentre"};
// The user centre dialog opened or closed: "open" (bool).
inline constexpr QLatin1String kUserCentreShown{"userCentreShown"};
// The user centre's quit button: log out and ask for a login.
inline constexpr QLatin1String kUserCentreQuit{"userCentreQuit"};
// An Alipay account was bound: the changed figures of the user, as
// UserDataFields.
inline constexpr QLatin1String kAccountBound{"bound"};
inline constexpr QLatin1String kChangeUserRequested{"changeUser"};
inline constexpr QLatin1String kSettingsRequested{"openSettings"};
inline constexpr QLatin1String kUpdateCheckRequested{"checkForUpdate"};
// Quit the whole client (the menu's quit, or closing with "quit" chosen).
inline constexpr QLatin1String kQuitClientRequested{"quitClient"};
// The main window was closed and the client goes on in the background
// (closing with "to the tray" chosen).
inline constexpr QLatin1String kClosedToBackground{"closedToBackground"};
// The provider login page's reply: "reply".
inline constexpr QLatin1String kProviderReply{"providerReply"};
// "answered" (bool): a reply came before the page closed.
inline constexpr QLatin1String kProviderClosed{"providerClosed"};
// A new account: "user", "password".
inline constexpr QLatin1String kRegistered{"registered"};
inline constexpr QLatin1String kRegistrationClosed{"registrationClosed"};

} // namespace ToCore

// Core → web side.
namespace ToWeb {

// The connection's own: end the web side, which has shown nothing for the
// idle time ("whenIdle": true; it may answer ToCore::kEndRefused). When
// the client quits, the core closes the connection instead.
inline constexpr QLatin1String kEndWebSide{"quit"};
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
inline constexpr QLatin1String kShowUserCentre{"openUserCentre"};
// The provider login page: "provider" (LoginPages::Provider), "width",
// "height". Answered by ToCore::kProviderReply (if any), then
// ToCore::kProviderClosed.
inline constexpr QLatin1String kShowProviderLogin{"openProviderLogin"};
// The registration page. Answered by ToCore::kRegistered (if any), then
// ToCore::kRegistrationClosed.
inline constexpr QLatin1String kShowRegistration{"openRegistration"};
// Close every window but the main window (a change of user).
inline constexpr QLatin1String kCloseOtherWindows{"closeOtherWindows"};
// The settings file changed: read it again.
inline constexpr QLatin1String kSettingsChanged{"settingsChanged"};
// Whether the client's icon is in a tray the user sees ("shown", bool):
// without one, closing to the tray is worded as going on in the
// background. Sent to every web side the core starts, and on every change.
inline constexpr QLatin1String kTrayShown{"trayShown"};

} // namespace ToWeb

} // namespace ClientMessage
