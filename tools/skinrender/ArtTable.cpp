/*
 * Lists every picture the tool renders, as Art rows built on Style constants at file scope. Each
 * Style gives a background shape, radius and inset plus a list of Looks, and each Look yields one
 * file, so the title_min row with titleGlyph gives title_min.png, title_min_hover.png and
 * title_min_pressed.png. Rows keep a pointer to their Style, which stays valid because the styles
 * have static storage in this file. artTable builds the list once, on first use, and returns that
 * same constant list on every call.
 */
#include "ArtTable.h"

#include "Palette.h"

using namespace Palette;

namespace {

// ---- Styles: a background shape and one look per state -------------------

// Glyph buttons of the orange title bar: miniBtn, closeBtn, title_menuBtn.
const Style titleGlyph{Shape::Round,
                       4,
                       QMarginsF(2, 2, 2, 2),
                       {look(QString()).glyph(white),
                        look(QStringLiteral("_hover")).fill(glassHover).glyph(white),
                        look(QStringLiteral("_pressed")).fill(glassPressed).glyph(white)}};

// Labelled buttons of the orange title bar.
const Style titlePill{
    Shape::Pill,
    0,
    QMarginsF(),
    {look(QString()).outline(glassLine).glyph(white),
     look(QStringLiteral("_hover")).fill(glassHover).outline(white).glyph(white),
     look(QStringLiteral("_pressed")).fill(glassPressed).outline(glassLine).glyph(white)}};

// The five tabs below the title bar. The selected tab is a white tab joined
// to the white navigation row under it.
const Style tab{Shape::TabTop,
                6,
                QMarginsF(3, 4, 3, 0),
                {look(QString()).glyph(white),
                 look(QStringLiteral("_hover")).fill(QColor(255, 255, 255, 40)).glyph(white),
                 look(QStringLiteral("_selected")).fill(white).glyph(accent)}};

// Small grey buttons of the navigation row.
const Style nav{
    Shape::Round,
    3,
    QMarginsF(),
    {look(QString()).fill(white, surface).outline(line).glyph(inkSoft).label(ink),
     look(QStringLiteral("_hover")).fill(accentTint).outline(line).glyph(accent).label(accent),
     look(QStringLiteral("_pressed"))
         .fill(QColor(0xff, 0xe4, 0xd2))
         .outline(line)
         .glyph(accentDark)
         .label(accentDark),
     look(QStringLiteral("_disabled")).fill(white).outline(line).glyph(inkOff).label(inkOff)}};

// Orange buttons that carry the dialog's main action.
const Style primary{
    Shape::Round,
    3,
    QMarginsF(),
    {look(QString()).fill(QColor(0xff, 0x7a, 0x33), accent).glyph(white),
     look(QStringLiteral("_hover")).fill(QColor(0xff, 0x8e, 0x52), accentLight).glyph(white),
     look(QStringLiteral("_pressed")).fill(accentDark).glyph(white),
     look(QStringLiteral("_disabled")).fill(accentPale).glyph(white)}};

// White buttons beside a primary one.
const Style secondary{
    Shape::Round,
    3,
    QMarginsF(),
    {look(QString()).fill(white).outline(line).glyph(inkSoft).label(ink),
     look(QStringLiteral("_hover")).fill(white).outline(accent).glyph(accent),
     look(QStringLiteral("_pressed")).fill(accentTint).outline(accent).glyph(accentDark),
     look(QStringLiteral("_disabled")).fill(surfaceOff).outline(lineOff).glyph(inkOff)}};

// Check box indicators (and check boxes whose label is part of the picture).
const Style check{
    Shape::None,
    0,
    QMarginsF(),
    {look(QString()).box(white, lineStrong).label(ink),
     look(QStringLiteral("_hover")).box(white, accent).label(ink),
     look(QStringLiteral("_checked")).box(accent, accent).glyph(white).label(ink),
     look(QStringLiteral("_checked_hover")).box(accentLight, accentLight).glyph(white).label(ink),
     look(QStringLiteral("_disabled")).box(surfaceOff, lineOff).label(inkOff),
     look(QStringLiteral("_checked_disabled"))
         .box(accentPale, accentPale)
         .glyph(white)
         .label(inkOff)}};

// Radio indicators have no background; the Look's box colours draw the circle. Only the checked
// looks set a glyph colour, so the centre dot appears in those states alone. No look sets a label
// colour, and the radio row here has no label.
const Style radio{
    Shape::None,
    0,
    QMarginsF(),
    {look(QString()).box(white, lineStrong), look(QStringLiteral("_hover")).box(white, accent),
     look(QStringLiteral("_checked")).box(white, accent).glyph(accent),
     look(QStringLiteral("_checked_hover")).box(white, accentLight).glyph(accentLight),
     look(QStringLiteral("_disabled")).box(surfaceOff, lineOff),
     look(QStringLiteral("_checked_disabled")).box(surfaceOff, accentPale).glyph(accentPale)}};

// The small logo at the left of the main window's title bar.
const Style titleLogo{
    Shape::None, 0, QMarginsF(), {look(QString()).box(white, QColor()).glyph(accent).label(white)}};

// Single pictures; their colours come with each row.
const Style picture{Shape::None, 0, QMarginsF(), {look(QString())}};

// Menu icons have one look with an empty suffix, so each menu row gives a single file named by its
// stem. There is no background, and the glyph is drawn in the accent colour.
const Style menuIcon{Shape::None, 0, QMarginsF(), {look(QString()).glyph(accent)}};

// A circle with a 2 px inset: a 64 px picture gives a 60 px disc with its 1 px outline drawn half
// a pixel inside it. The 32 px icon is centred at 16, 16.
const Style badgeAccent{
    Shape::Circle,
    0,
    QMarginsF(2, 2, 2, 2),
    {look(QString()).fill(accentTint).outline(QColor(0xff, 0xdc, 0xc6)).glyph(accent)}};

// The same circle as badgeAccent, with the danger colours for fill, outline and glyph.
const Style badgeDanger{
    Shape::Circle,
    0,
    QMarginsF(2, 2, 2, 2),
    {look(QString()).fill(dangerTint).outline(QColor(0xfb, 0xd0, 0xc6)).glyph(danger)}};

// The application icon: an orange rounded square with a white 返.
const Style appIcon{
    Shape::AppSquare,
    0.22,
    QMarginsF(),
    {look(QString()).fill(QColor(0xff, 0x80, 0x38), QColor(0xef, 0x4e, 0x18)).glyph(white)}};

// Builds a square application icon of the given side. The style draws an orange gradient square
// with corner radius 0.22 of the side. With no icon, the label is centred and falls back to the
// look's white glyph colour for its text.
Art appIconAt(const QString &stem, int side, const QString &use)
{
    Art art(stem, side, side, appIcon);
    // Passing textPx 0 makes the label's size follow the side. bold is set, but paint draws sides
    // above 24 px with bold off and a widening stroke, so the bold face only shows at 24 px and
    // below. The files go to res/.
    art.in(Folder::Res).withText(QStringLiteral("返"), 0, true).usedFor(use);
    return art;
}

// Rows are grouped by window. A row's colours override the ink and label of every look. Rows on
// picture that set no colours are the brand marks, which take their colour from the brand data or
// fall back to black. The navigation back, forward and refresh buttons override nav's shape with
// SegFirst, SegMiddle and SegLast. At widths 36, 35 and 36 they join into one row whose inner
// edges are single shared lines.
QList<Art> buildTable()
{
    // The shared start of the five tab rows' use text; each row appends its widget name.
    const QString tabUse = QStringLiteral("main window tab button (normal, hover, selected)");
    // titleGlyph's normal look draws only the white glyph, and fills begin with hover. titlePill's
    // normal look has only an outline, a 1 px pill with radius 11 at 22 px high. Tab pictures are
    // inset 3 px at the sides and 4 at the top but not at the bottom, so the white selected tab
    // runs into the row below. A label in a look without a label colour falls back to the glyph
    // colour, so secondary's hover label turns accent. Check rows show the tick only in checked
    // looks, where a glyph colour is set.
    QList<Art> t = {
        // ---- Title bar (every window) ----
        Art("title_min", 28, 28, titleGlyph)
            .withIcon("outline/minus", 16)
            .usedFor("title bar: minimise button miniBtn"),
        Art("title_close", 28, 28, titleGlyph)
            .withIcon("outline/x", 16)
            .usedFor("title bar: close button closeBtn"),
        Art("title_menu", 28, 28, titleGlyph)
            .withIcon("outline/menu-2", 16)
            .usedFor("main window title bar: menu button title_menuBtn"),
        Art("title_login", 60, 22, titlePill)
            .withIcon("outline/user", 14)
            .withText("登录")
            .arranged(Arrange::Row, 3)
            .usedFor("main window title bar: login button title_loginBtn"),
        Art("title_fresh", 58, 22, titlePill)
            .withIcon("outline/refresh", 14)
            .withText("刷新")
            .arranged(Arrange::Row, 3)
            .usedFor("user centre title bar: title_freshBtn"),
        Art("title_quit", 82, 22, titlePill)
            .withIcon("outline/logout", 14)
            .withText("退出登录")
            .arranged(Arrange::Row, 3)
            .usedFor("user centre title bar: title_quitBtn"),
        Art("title_logo", 84, 30, titleLogo)
            .withIcon("draw/logo", 18)
            .withText("瑞返宝", 14)
            .arranged(Arrange::RowLeft, 6, 8)
            .usedFor("main window title bar: logo at its left end"),
        Art("welcomeLabel", 56, 20, picture)
            .withIcon("outline/mood-smile", 15)
            .withText("欢迎您")
            .colours(white)
            .arranged(Arrange::RowLeft, 3)
            .usedFor("main window title bar: welcome picture (logged in)"),

        // ---- Tabs ----
        Art("tab_zhe", 74, 75, tab)
            .withIcon("outline/rosette-discount", 30, 1.6)
            .withText("折扣", 13)
            .arranged(Arrange::Column, 5)
            .usedFor(tabUse + ": FirstTabButton"),
        Art("tab_temai", 74, 75, tab)
            .withIcon("outline/flame", 30, 1.6)
            .withText("特卖", 13)
            .arranged(Arrange::Column, 5)
            .usedFor(tabUse + ": SecondTabButton"),
        Art("tab_mall", 74, 75, tab)
            .withIcon("outline/building-store", 30, 1.6)
            .withText("商城", 13)
            .arranged(Arrange::Column, 5)
            .usedFor(tabUse + ": ThirdTabButton"),
        Art("tab_home", 74, 75, tab)
            .withIcon("outline/user-circle", 30, 1.6)
            .withText("个人中心", 13)
            .arranged(Arrange::Column, 5)
            .usedFor(tabUse + ": FourthTabButton"),
        Art("tab_help", 74, 75, tab)
            .withIcon("outline/help-circle", 30, 1.6)
            .withText("帮助", 13)
            .arranged(Arrange::Column, 5)
            .usedFor(tabUse + ": FifthTabButton"),

        // ---- Navigation row ----
        Art("nav_service", 62, 24, nav)
            .withIcon("outline/headset", 14)
            .withText("客服")
            .arranged(Arrange::Row, 4)
            .usedFor("navigation row: btn_customService"),
        Art("nav_back", 36, 24, nav)
            .as(Shape::SegFirst)
            .withIcon("outline/chevron-left", 16)
            .usedFor("navigation row: btn_back"),
        Art("nav_forward", 35, 24, nav)
            .as(Shape::SegMiddle)
            .withIcon("outline/chevron-right", 16)
            .usedFor("navigation row: btn_forward"),
        Art("nav_fresh", 36, 24, nav)
            .as(Shape::SegLast)
            .withIcon("outline/refresh", 15)
            .usedFor("navigation row: btn_fresh"),
        Art("saveLabel", 172, 24, picture)
            .withIcon("outline/pig-money", 18, 1.75)
            .withText("复制商品链接，购物拿返利")
            .colours(accent, inkSoft)
            .arranged(Arrange::RowLeft, 5)
            .usedFor("navigation row: saveLabel picture"),

        // ---- Status row ----
        Art("status_coin", 16, 16, picture)
            .withIcon("filled/coin-yuan", 16)
            .colours(accent)
            .usedFor("status row: icon of btn_save4u"),

        // ---- Dialog buttons without text ----
        Art("btn_login", 60, 30, primary).withText("登 录", 14).usedFor("login dialog: btn_login"),
        Art("btn_confirm", 64, 26, primary)
            .withText("确定")
            .usedFor("settings dialog: btn_confirm"),
        Art("lookup_link", 88, 26, primary)
            .withIcon("outline/search", 14)
            .withText("查询返利")
            .arranged(Arrange::Row, 4)
            .usedFor("copied-link popup: lookUpBtn"),
        Art("lookup_message", 76, 26, primary)
            .withText("查看详情")
            .usedFor("message popup: lookUpBtn"),
        Art("update_install", 76, 26, primary)
            .withText("立即安装")
            .usedFor("update dialog: installBtn"),
        Art("update_cancel", 64, 26, secondary)
            .withText("取消")
            .usedFor("update dialog: cancelBtn"),

        // ---- Check boxes and radio buttons ----
        Art("checkbox", 16, 16, check).withIcon("draw/check", 16).usedFor("check box indicator"),
        Art("radio", 16, 16, radio).withIcon("draw/radio", 16).usedFor("radio button indicator"),
        Art("check_savepwd", 70, 18, check)
            .withIcon("draw/check", 16)
            .withText("记住密码")
            .arranged(Arrange::RowLeft, 5)
            .usedFor("login dialog: savePasswordCheckBtn (indicator with label)"),
        Art("check_autologin", 70, 18, check)
            .withIcon("draw/check", 16)
            .withText("自动登录")
            .arranged(Arrange::RowLeft, 5)
            .usedFor("login dialog: autoLoginCheckBtn (indicator with label)"),

        // ---- Login dialog ----
        Art("login_others", 96, 20, picture)
            .withText("其他账号登录：")
            .colours(inkFaint)
            .arranged(Arrange::RowLeft)
            .usedFor("login dialog: label before the provider buttons"),
        // The Taobao mark of Simple Icons is a word mark, unreadable at 16 px;
        // Tabler's glyph of it is drawn in the brand colour instead.
        Art("brand_taobao", 16, 16, picture)
            .withIcon("outline/brand-taobao", 16, 2.2)
            .usedFor("login dialog: taobaoLoginBtn"),
        Art("brand_qq", 16, 16, picture)
            .withIcon("brand/qq", 16)
            .usedFor("login dialog: QQLoginBtn"),
        Art("brand_weibo", 16, 16, picture)
            .withIcon("brand/sinaweibo", 16)
            .usedFor("login dialog: sinaLoginBtn"),
        Art("brand_alipay", 16, 16, picture)
            .withIcon("brand/alipay", 16)
            .usedFor("login dialog: JFBLoginBtn"),

        // ---- Settings dialog ----
        Art("setting_side", 100, 96, picture)
            .withIcon("outline/settings", 40, 1.5)
            .withText("系统设置", 13)
            .colours(accent, inkSoft)
            .arranged(Arrange::Column, 8)
            .usedFor("settings dialog: picture in the left margin of its page"),

        // ---- Menus ----
        Art("menu_icon1", 16, 16, menuIcon)
            .withIcon("outline/user-circle", 16)
            .usedFor("menu: 用户中心"),
        Art("menu_icon2", 16, 16, menuIcon)
            .withIcon("outline/app-window", 16)
            .usedFor("menu: 打开主面板"),
        Art("menu_icon3", 16, 16, menuIcon).withIcon("outline/power", 16).usedFor("menu: 退出"),
        Art("menu_icon4", 16, 16, menuIcon).withIcon("outline/users", 16).usedFor("menu: 更改用户"),
        Art("menu_setting", 16, 16, menuIcon)
            .withIcon("outline/settings", 16)
            .usedFor("menu: 系统设置"),
        Art("menu_checkforupdate", 16, 16, menuIcon)
            .withIcon("outline/cloud-download", 16)
            .usedFor("menu: 检查更新"),
        Art("menu_help", 16, 16, menuIcon)
            .withIcon("outline/help-circle", 16)
            .usedFor("menu: 在线帮助"),
        Art("menu_web", 16, 16, menuIcon).withIcon("outline/world", 16).usedFor("menu: 瑞返宝网站"),
        Art("menu_about", 16, 16, menuIcon)
            .withIcon("outline/info-circle", 16)
            .usedFor("menu: 关于我们"),

        // ---- Message pictures ----
        Art("sysmessagebox_warningFile", 40, 40, picture)
            .withIcon("filled/alert-circle", 38)
            .colours(warning)
            .usedFor("close question and login failure: warning picture"),
        Art("messageIcon", 64, 64, badgeAccent)
            .withIcon("outline/bell", 32, 1.75)
            .usedFor("message popup: picture of a message whose own picture failed to load"),
        Art("error", 64, 64, badgeDanger)
            .withIcon("outline/alert-triangle", 32, 1.75)
            .usedFor("message popup: picture of an error message"),

        // ---- Application icons ----
        appIconAt("icons/rebato-16", 16, "desktop icon"),
        appIconAt("icons/rebato-24", 24, "desktop icon"),
        appIconAt("icons/rebato-48", 48, "desktop icon"),
        appIconAt("icons/rebato-128", 128, "desktop icon"),
        appIconAt("icons/rebato-256", 256, "desktop icon"),
        appIconAt("windowIcon", 45, "main window icon (compiled in)"),
        appIconAt("trayIcon", 16, "tray icon (compiled in)"),
    };
    // The rows stay in the order written above; buildTable neither sorts nor filters them.
    return t;
}

} // namespace

// Every caller gets a reference to the same list, which lives until the program ends.
const QList<Art> &artTable()
{
    // The list is built on the first call only. C++ runs this initialisation once, even when
    // several threads make that first call together.
    static const QList<Art> table = buildTable();
    return table;
}
