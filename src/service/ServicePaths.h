#pragma once

#include <QLatin1String>

// Every address of the rebate service, as a path on the service host
// (ServiceHost.h). "%n" marks a parameter; the logged-in user's token is
// added by ServiceUrl::withToken.
namespace ServicePath {

// Requests made through WebService.
inline constexpr QLatin1String kLogin("/client/login.html/?username=%1&password=%2");
inline constexpr QLatin1String kUpdateInfo("/update.html?version=%1");
inline constexpr QLatin1String kMessageInfo("/client/usermsg.html?userid=%1&username=%2&token=%3");
inline constexpr QLatin1String kStatistics("/tongji/interface.php?v=1.0.0.1&c=%1&t=2");

// The client's version as the update request writes it.
inline constexpr QLatin1String kClientVersion("1_0_0_1");

// The main window's five tabs.
inline constexpr QLatin1String kHomeTab("/client2/home.html");
inline constexpr QLatin1String kZheTab("/client2/zhe.html");
inline constexpr QLatin1String kTemaiTab("/client2/temai.html");
inline constexpr QLatin1String kMallTab("/client2/mall.html");
inline constexpr QLatin1String kHelpTab("/client2/help.html");

// Pages opened in the desktop's default browser.
inline constexpr QLatin1String kFeedback("/fadeback.html"); // with the token
inline constexpr QLatin1String kAbout("/about/index.html");
inline constexpr QLatin1String kHome("/home.html");
inline constexpr QLatin1String kDefault("/default.html");
inline constexpr QLatin1String kForgotPassword("/forget");
// Where a newer client is offered for each system, for an update that the
// client cannot install itself.
inline constexpr QLatin1String kDownloadPage("/download.html");
// The customer-service chat, with the service's customer-service account.
inline constexpr QLatin1String
    kCustomerService("/page/portalpage/wpa.php?uin=%1&f=1&ty=1&aty=0&a=");
inline constexpr QLatin1String kCustomerServiceAccount("800018888");

// Link popups.
inline constexpr QLatin1String kItemPage("/client2/item.html?url=");
inline constexpr QLatin1String kSearchPage("/search.html?url=%1");

// Web dialogs.
inline constexpr QLatin1String kRegister("/client2/register.html");
inline constexpr QLatin1String kAlipayBinding("/client2/alipay.html");

// Other-account login providers.
inline constexpr QLatin1String kQqLogin("/qqloginurl.html");
inline constexpr QLatin1String kTaobaoLogin("/taobaologinurl.html");
inline constexpr QLatin1String kSinaLogin("/sinaloginurl.html");
inline constexpr QLatin1String kAlipayLogin("/alipayloginurl.html");

} // namespace ServicePath
