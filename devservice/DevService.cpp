/*
 * Answers the reference service's HTTP requests for the client. The constructor fills m_routes,
 * which maps exact paths to member handlers, and handle dispatches each GET through it, falling
 * back to generated pictures and compiled-in files under "/static/" and then to 404. Handlers read
 * query values, find the caller's account through the "token" value in AccountStore, and reply
 * either with ASCII JSON from asciiJson or with HTML from PageRenderer templates filled with named
 * values. A configured Fault replaces the answers on the login, message and update paths with
 * broken ones. m_tickets carries provider logins from authorize to finish, m_polls counts message
 * polls per token, and each answered request is reported through requestLogged with passwords
 * masked.
 */
#include "DevService.h"

#include "AsciiJson.h"
#include "Catalog.h"
#include "MessageFeed.h"
#include "PageRenderer.h"
#include "Pictures.h"
#include "ShareCodes.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <optional>

namespace {

// 1.5 MiB is 24 chunks of 64 KiB; at one chunk every 60 ms the download takes about 1.44 seconds.
constexpr qsizetype kInstallerSize = 1536 * 1024;
const QString kInstallerPath = QStringLiteral("/download/files/rebato_setup-1.0.0.2.exe");

// Where a package offered for updates is served: under its file name.
QString packagePath(const QString &package)
{
    // Only the file name is kept: a package at "dist/pkg.deb" is served as "/download/pkg.deb".
    return QStringLiteral("/download/") + QFileInfo(package).fileName();
}

HttpResponse json(const QJsonObject &object)
{
    return HttpResponse::text(asciiJson(object), "application/json");
}

// The other-account pages end on plain text whose body the client reads.
HttpResponse plainJson(const QJsonObject &object)
{
    return HttpResponse::text(asciiJson(object), "text/plain; charset=utf-8");
}

HttpResponse html(const QByteArray &page)
{
    return HttpResponse::text(page, "text/html; charset=utf-8");
}

QJsonObject failure(const QString &message)
{
    // The shape is {"result":"fail","data":{"msg":...}}; registration failures use a different
    // one, with "msg" at the top level.
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("fail")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("msg"), message}}}};
}

QString money(double value)
{
    // Always two decimals: 6.5 becomes "6.50".
    return QString::number(value, 'f', 2);
}

// The login reply: exactly "result" and "data".
QJsonObject loginReply(const Account &account, const QString &token, const QString &baseUrl)
{
    // "photo" is an empty string when the account has none, otherwise an absolute address on the
    // host the client used.
    QJsonObject data{
        {QStringLiteral("username"), account.username},
        {QStringLiteral("userid"), account.userid},
        {QStringLiteral("bind"), account.bind},
        {QStringLiteral("photo"),
         account.photoPath.isEmpty() ? QString() : baseUrl + account.photoPath},
        {QStringLiteral("token"), token},
    };
    // An unbound account's reply carries no Alipay fields and no figures at all.
    if (account.bind) {
        data.insert(QStringLiteral("alipay_id"), account.alipayId);
        data.insert(QStringLiteral("alipay_name"), account.alipayName);
        data.insert(QStringLiteral("jinri"), account.jinri);
        data.insert(QStringLiteral("weijiesuan"), account.weijiesuan);
        data.insert(QStringLiteral("gongjiesheng"), account.gongjiesheng);
        data.insert(QStringLiteral("nextLevelScore"), account.nextLevelScore);
        data.insert(QStringLiteral("level"), account.level);
        data.insert(QStringLiteral("score"), account.score);
    }
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                       {QStringLiteral("data"), data}};
}

// Passwords are not written to the log.
QString loggedTarget(const QByteArray &target)
{
    // Every "password=" value up to the next "&" is masked: "password=abc&x=1" becomes
    // "password=***&x=1", with \1 keeping the key.
    static const QRegularExpression password(QStringLiteral("(password=)[^&]*"));
    return QString::fromLatin1(target).replace(password, QStringLiteral("\\1***"));
}

QString staticFileType(const QString &path)
{
    // Only CSS and JavaScript get text types; every other compiled-in file goes out as
    // octet-stream.
    if (path.endsWith(QLatin1String(".css")))
        return QStringLiteral("text/css; charset=utf-8");
    if (path.endsWith(QLatin1String(".js")))
        return QStringLiteral("text/javascript; charset=utf-8");
    return QStringLiteral("application/octet-stream");
}

PageRenderer::Values itemValues(const QString &link)
{
    const Catalog::ItemEstimate item = Catalog::estimate(link);
    // Price and rebate get two decimals, while the rate uses QString::number, so 5.0 shows as "5"
    // and 7.5 as "7.5".
    return {{QStringLiteral("link"), link},
            {QStringLiteral("itemtitle"), item.title},
            {QStringLiteral("shop"), item.shop},
            {QStringLiteral("price"), money(item.price)},
            {QStringLiteral("rate"), QString::number(item.rate)},
            {QStringLiteral("rebate"), money(item.rebate)}};
}

} // namespace

// The pages are compiled into this library; a static library's resources
// are registered by hand.
static void registerPages()
{
    // Runs from the constructor, so the ":" resource paths and templates exist before the first
    // request.
    Q_INIT_RESOURCE(devservice);
}

DevService::DevService(const Options &options, QObject *parent)
    : QObject(parent)
    , m_server(new HttpServer([this](const HttpRequest &request) { return handle(request); }, this))
    , m_accounts(options.dataDir)
    , m_upToDate(options.upToDate)
    , m_package(options.package)
    , m_fault(options.fault)
{
    registerPages();
    // Paths must match exactly, which is why the login path appears with and without its trailing
    // slash and "/" stands only for the root.
    m_routes = {
        {QStringLiteral("/client/login.html/"), &DevService::login},
        {QStringLiteral("/client/login.html"), &DevService::login},
        {QStringLiteral("/client/usermsg.html"), &DevService::userMessages},
        {QStringLiteral("/update.html"), &DevService::updateInfo},
        {QStringLiteral("/download/rebato_setup.exe"), &DevService::installerRedirect},
        {kInstallerPath, &DevService::installer},
        {QStringLiteral("/tongji/interface.php"), &DevService::statistics},
        {QStringLiteral("/client2/zhe.html"), &DevService::tabPage},
        {QStringLiteral("/client2/temai.html"), &DevService::tabPage},
        {QStringLiteral("/client2/mall.html"), &DevService::tabPage},
        {QStringLiteral("/client2/home.html"), &DevService::tabPage},
        {QStringLiteral("/client2/help.html"), &DevService::tabPage},
        {QStringLiteral("/client2/item.html"), &DevService::itemPage},
        {QStringLiteral("/search.html"), &DevService::searchPage},
        {QStringLiteral("/client2/register.html"), &DevService::registerPage},
        {QStringLiteral("/client2/register.do"), &DevService::registerAccount},
        {QStringLiteral("/client2/alipay.html"), &DevService::userCentre},
        {QStringLiteral("/client2/bind.do"), &DevService::bindAlipay},
        {QStringLiteral("/qqloginurl.html"), &DevService::providerPage},
        {QStringLiteral("/taobaologinurl.html"), &DevService::providerPage},
        {QStringLiteral("/sinaloginurl.html"), &DevService::providerPage},
        {QStringLiteral("/alipayloginurl.html"), &DevService::providerPage},
        {QStringLiteral("/oauth/authorize"), &DevService::providerAuthorize},
        {QStringLiteral("/oauth/finish"), &DevService::providerFinish},
        {QStringLiteral("/forget"), &DevService::simplePage},
        {QStringLiteral("/fadeback.html"), &DevService::simplePage},
        {QStringLiteral("/about/index.html"), &DevService::simplePage},
        {QStringLiteral("/home.html"), &DevService::simplePage},
        {QStringLiteral("/default.html"), &DevService::simplePage},
        {QStringLiteral("/download.html"), &DevService::simplePage},
        {QStringLiteral("/page/portalpage/wpa.php"), &DevService::simplePage},
        {QStringLiteral("/"), &DevService::simplePage},
    };
    // The package route exists only when a package was given, and its path comes from packagePath
    // just as updateInfo's offer does, so the two always agree.
    if (!m_package.isEmpty())
        m_routes.insert(packagePath(m_package), &DevService::package);
    connect(m_server, &HttpServer::requestAnswered, this,
            [this](const HttpRequest &request, int status) {
                // One arg() call: a "%2" inside the target must stay as it is.
                emit requestLogged(QStringLiteral("%1 %2 %3")
                                       .arg(QString::fromLatin1(request.method),
                                            loggedTarget(request.target), QString::number(status)));
            });
}

bool DevService::useTls(const QString &certificateFile, const QString &keyFile, QString *error)
{
    return m_server->useTls(certificateFile, keyFile, error);
}

bool DevService::listen(quint16 port)
{
    return m_server->listen(port);
}

QString DevService::baseUrl(const HttpRequest &request) const
{
    const QByteArray host = request.headers.value("host");
    return m_server->scheme() + QStringLiteral("://")
           + QString::fromLatin1(host.isEmpty() ? "127.0.0.1" : host);
}

const Account *DevService::accountOf(const HttpRequest &request) const
{
    // A request without a token gives an empty one and so no account.
    return m_accounts.byToken(request.queryValue(QStringLiteral("token")));
}

bool DevService::parseFault(const QString &name, Fault &fault)
{
    // An unknown name returns false and leaves fault as it was.
    static const QHash<QString, Fault> faults{
        {QStringLiteral("none"), Fault::None},       {QStringLiteral("slow"), Fault::Slow},
        {QStringLiteral("garbage"), Fault::Garbage}, {QStringLiteral("drop"), Fault::Drop},
        {QStringLiteral("huge"), Fault::Huge},       {QStringLiteral("deep"), Fault::Deep},
    };
    const auto found = faults.constFind(name);
    if (found == faults.constEnd())
        return false;
    fault = *found;
    return true;
}

HttpResponse DevService::faultyAnswer()
{
    // The starting answer is "{}" as JSON; Fault::None returns it unchanged.
    HttpResponse response = HttpResponse::text("{}", "application/json");
    switch (m_fault) {
    case Fault::None: break;
    // The same body, sent after a 15-second delay.
    case Fault::Slow: response.delayMs = 15000; break;
    case Fault::Garbage:
        // Alternates per faulty answer: the first, with the counter at 0, is an HTML error page,
        // the second a JSON object cut off mid-key, and so on; one counter serves all four faulty
        // paths.
        response.body = m_faultyAnswers++ % 2
                            ? QByteArray("{\"result\":\"success\",\"data\":{\"user")
                            : QByteArray("<html><body>502 Bad Gateway</body></html>");
        break;
    case Fault::Drop: response.dropConnection = true; break;
    case Fault::Huge:
        // A 40 MiB body sent as forty 1 MiB chunks.
        response.body =
            "{\"result\":\"success\",\"data\":\"" + QByteArray(40 * 1024 * 1024, 'x') + "\"}";
        response.chunkSize = 1024 * 1024;
        break;
    // 100000 opening brackets that are never closed.
    case Fault::Deep: response.body = QByteArray(100000, '['); break;
    }
    return response;
}

HttpResponse DevService::handle(const HttpRequest &request)
{
    if (request.method != "GET")
        return HttpResponse::text("Method Not Allowed", "text/plain");
    const QString path = request.path();
    static const QStringList faultyPaths{
        QStringLiteral("/client/login.html/"), QStringLiteral("/client/login.html"),
        QStringLiteral("/client/usermsg.html"), QStringLiteral("/update.html")};
    // The fault is applied before routing, so only these four paths are affected and everything
    // else answers normally.
    if (m_fault != Fault::None && faultyPaths.contains(path))
        return faultyAnswer();
    // Calls the member handler through its pointer on this service.
    if (const auto route = m_routes.constFind(path); route != m_routes.constEnd())
        return (this->*route.value())(request);
    // Static files are served only after no exact route matched.
    if (path.startsWith(QLatin1String("/static/")))
        return staticFile(request);
    return HttpResponse::notFound();
}

HttpResponse DevService::login(const HttpRequest &request)
{
    const QString username = request.queryValue(QStringLiteral("username"));
    const Account *account = m_accounts.find(username);
    // An unknown user and a wrong password get the same message; every successful login gets a
    // fresh token.
    if (!account || account->password != request.queryValue(QStringLiteral("password")))
        return json(failure(QStringLiteral("用户名或密码错误")));
    return json(loginReply(*account, m_accounts.issueToken(username), baseUrl(request)));
}

HttpResponse DevService::userMessages(const HttpRequest &request)
{
    const QString token = request.queryValue(QStringLiteral("token"));
    const Account *account = m_accounts.byToken(token);
    // The token must belong to the user named in the query, not merely be valid.
    if (!account || account->username != request.queryValue(QStringLiteral("username")))
        return json(failure(QStringLiteral("登录已失效，请重新登录")));
    // operator[] starts a new token at 0 and the post-increment hands the feed 0, 1, 2 on
    // successive polls.
    const int poll = m_polls[token]++;
    return json(MessageFeed::reply(account->username, poll, baseUrl(request)));
}

HttpResponse DevService::updateInfo(const HttpRequest &request)
{
    // When up to date the reply is "{}"; otherwise installPack is an absolute address, either the
    // built-in installer redirect or the package's own path.
    if (m_upToDate)
        return json(QJsonObject());
    const QString offer =
        m_package.isEmpty() ? QStringLiteral("/download/rebato_setup.exe") : packagePath(m_package);
    return json(QJsonObject{{QStringLiteral("installPack"), baseUrl(request) + offer}});
}

// Read at each request: a package built again while the service runs is
// the one offered.
HttpResponse DevService::package(const HttpRequest &)
{
    // A package that cannot be opened gives 404; otherwise 256 KiB chunks go out every 20 ms.
    QFile file(m_package);
    if (!file.open(QIODevice::ReadOnly))
        return HttpResponse::notFound();
    HttpResponse response =
        HttpResponse::text(file.readAll(), "application/vnd.debian.binary-package");
    response.chunkSize = 256 * 1024;
    response.chunkIntervalMs = 20;
    return response;
}

// The download address first redirects, with an empty body, as mirrors do.
HttpResponse DevService::installerRedirect(const HttpRequest &request)
{
    // The redirect target is absolute, on the host the client asked, and is served by installer.
    return HttpResponse::redirect((baseUrl(request) + kInstallerPath).toLatin1());
}

HttpResponse DevService::installer(const HttpRequest &)
{
    // A fixed text header followed by deterministic filler computed from the index, cut to exactly
    // kInstallerSize bytes.
    QByteArray bytes("MZ rebato setup 1.0.0.2 (reference service)\n");
    bytes.reserve(kInstallerSize);
    for (int i = 0; bytes.size() < kInstallerSize; ++i)
        bytes += char(i * 31 + (i >> 8));
    bytes.truncate(kInstallerSize);
    HttpResponse response = HttpResponse::text(bytes, "application/octet-stream");
    // About a second and a half, so that the progress can be seen.
    response.chunkSize = 64 * 1024;
    response.chunkIntervalMs = 60;
    return response;
}

HttpResponse DevService::statistics(const HttpRequest &)
{
    // Statistics reports are only acknowledged.
    return HttpResponse::text("ok", "text/plain");
}

HttpResponse DevService::tabPage(const HttpRequest &request)
{
    // The token is passed on only when it names an account, so the page's links never carry a
    // token the service does not know.
    const Account *account = accountOf(request);
    const QString token = account ? request.queryValue(QStringLiteral("token")) : QString();
    // The last path segment up to its first dot: "/client2/temai.html" gives "temai", which picks
    // the title and the template "temai.html".
    const QString name =
        request.path().section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    static const QHash<QString, QString> titles{
        {QStringLiteral("zhe"), QStringLiteral("查返利")},
        {QStringLiteral("temai"), QStringLiteral("今日特卖")},
        {QStringLiteral("mall"), QStringLiteral("合作商城")},
        {QStringLiteral("home"), QStringLiteral("个人中心")},
        {QStringLiteral("help"), QStringLiteral("帮助")},
    };

    PageRenderer::Values values{{QStringLiteral("title"), titles.value(name)},
                                {QStringLiteral("token"), token}};
    // Values whose keys start with "raw_" carry HTML built here; user text inside them is passed
    // through PageRenderer::escape first.
    values.insert(
        QStringLiteral("raw_userbar"),
        account ? QStringLiteral("你好，<b>%1</b>　已为您节省 <b class=\"accent\">¥%2</b>%3")
                      .arg(PageRenderer::escape(account->username), money(account->gongjiesheng),
                           account->bind ? QString()
                                         : QStringLiteral("　<a onclick=\"clientCall("
                                                          "'OpenBindWindow', '')\">绑定支付宝</a>"
                                                          "领返利"))
                : QStringLiteral("您尚未登录，<a onclick=\"clientCall('OpenLoginWindow', "
                                 "'')\">登录</a> 后购物拿返利"));
    // The head is rendered from the values as they stand now, holding title, token and userbar but
    // not yet the cards or body.
    values.insert(QStringLiteral("raw_head"),
                  QString::fromUtf8(PageRenderer::render(QStringLiteral("tab_head.inc"), values)));

    QString cards;
    if (name == QLatin1String("temai")) {
        for (const Catalog::Deal &deal : Catalog::deals()) {
            // The deal's link is percent-encoded so that its own "?" and "&" stay inside the "url"
            // parameter of the search page.
            cards += QStringLiteral(
                         "<div class=\"card\"><div class=\"thumb\"></div>"
                         "<div class=\"name\">%1</div><span class=\"price\">¥%2</span> "
                         "<span class=\"tag\">返 %3%</span><br><a onclick=\"return "
                         "openExternal('/search.html?url=%4&amp;token=%5')\">查返利</a></div>")
                         .arg(PageRenderer::escape(deal.name), money(deal.price),
                              QString::number(deal.rate),
                              QString::fromLatin1(QUrl::toPercentEncoding(deal.link)), token);
        }
    } else if (name == QLatin1String("mall")) {
        // With the shown shop list the highest rate, and so "maxrate", is 9.
        double maxRate = 0;
        for (const Catalog::Shop &shop : Catalog::shops()) {
            maxRate = qMax(maxRate, shop.rate);
            cards += QStringLiteral("<div class=\"card\"><div class=\"thumb\"></div>"
                                    "<div class=\"name\"><b>%1</b></div>最高返 <span "
                                    "class=\"accent\">%2%</span><br><a onclick=\"return "
                                    "openExternal('%3')\">去逛逛</a></div>")
                         .arg(PageRenderer::escape(shop.name), QString::number(shop.rate),
                              PageRenderer::escape(shop.address));
        }
        values.insert(QStringLiteral("maxrate"), QString::number(maxRate));
    } else if (name == QLatin1String("home")) {
        // Three cases: not logged in gets a login button, unbound gets a binding prompt, bound
        // gets the level, figures and Alipay details.
        values.insert(
            QStringLiteral("raw_body"),
            !account ? QStringLiteral(
                "<div class=\"center\" style=\"margin-top:80px\"><h1>登录后查看你的返利"
                "</h1><a class=\"btn\" onclick=\"clientCall('OpenLoginWindow', "
                "'')\">立即登录</a></div>")
            : !account->bind
                ? QStringLiteral(
                      "<h1>%1，欢迎使用瑞返宝</h1><p>绑定支付宝后即可领取返利，还送 5 元红包。</p>"
                      "<a class=\"btn\" onclick=\"clientCall('OpenBindWindow', "
                      "'')\">绑定支付宝</a>")
                      .arg(PageRenderer::escape(account->username))
                : QStringLiteral(
                      "<h1>%1 <span class=\"tag\">Lv.%2</span></h1><div class=\"figures\">"
                      "<div class=\"figure\"><b>¥%3</b>今日返利</div><div "
                      "class=\"figure\"><b>¥%4</b>待结算</div><div class=\"figure\"><b>¥%5</b>"
                      "累计节省</div><div class=\"figure\"><b>%6</b>积分（下一级 %7）</div>"
                      "</div><p>支付宝：%8（%9） <a onclick=\"clientCall('OpenBindWindow', "
                      "'')\">修改绑定</a></p>")
                      .arg(PageRenderer::escape(account->username), QString::number(account->level),
                           money(account->jinri), money(account->weijiesuan),
                           money(account->gongjiesheng), QString::number(account->score),
                           QString::number(account->nextLevelScore),
                           PageRenderer::escape(account->alipayId),
                           PageRenderer::escape(account->alipayName)));
    }
    // For "zhe", "help" and "home" the cards stay empty.
    values.insert(QStringLiteral("raw_cards"), cards);
    return html(PageRenderer::render(name + QStringLiteral(".html"), values));
}

namespace {

// The item a request's "url" stands for: an item link as it is, a short
// link or share password resolved; nothing for a code that names no item.
std::optional<PageRenderer::Values> askedItem(const HttpRequest &request)
{
    // The same "url" value drives the item and search pages.
    const QString asked = request.queryValue(QStringLiteral("url"));
    const ShareCodes::Resolution found = ShareCodes::resolve(asked);
    switch (found.kind) {
    // A recognised code that names no item gives nothing, which callers turn into the 404 page.
    case ShareCodes::Resolution::Unknown: return std::nullopt;
    case ShareCodes::Resolution::Item: return itemValues(found.link);
    case ShareCodes::Resolution::NotACode: break;
    }
    // Anything that is not a code is taken as an item link as it is.
    return itemValues(asked);
}

HttpResponse notFoundPage(const HttpRequest &request)
{
    HttpResponse response = html(PageRenderer::render(
        QStringLiteral("notfound.html"),
        {{QStringLiteral("link"), request.queryValue(QStringLiteral("url"))}}));
    // The page is rendered normally and only the status is changed.
    response.status = 404;
    return response;
}

} // namespace

HttpResponse DevService::itemPage(const HttpRequest &request)
{
    const std::optional<PageRenderer::Values> item = askedItem(request);
    if (!item)
        return notFoundPage(request);
    return html(PageRenderer::render(QStringLiteral("item.html"), *item));
}

HttpResponse DevService::searchPage(const HttpRequest &request)
{
    std::optional<PageRenderer::Values> item = askedItem(request);
    if (!item)
        return notFoundPage(request);
    PageRenderer::Values values = *item;
    const Account *account = accountOf(request);
    // Only the sentence about whose account the rebate goes to depends on login; the item figures
    // do not.
    values.insert(QStringLiteral("raw_account"),
                  account
                      ? QStringLiteral("返利将记入账户 <b>%1</b>。")
                            .arg(PageRenderer::escape(account->username))
                      : QStringLiteral(
                          "<span class=\"error\">未登录：登录瑞返宝后购买才能拿到返利。</span>"));
    return html(PageRenderer::render(QStringLiteral("search.html"), values));
}

HttpResponse DevService::registerPage(const HttpRequest &)
{
    // The template takes no values.
    return html(PageRenderer::render(QStringLiteral("register.html"), {}));
}

HttpResponse DevService::registerAccount(const HttpRequest &request)
{
    // A name of 4 to 20 letters, digits or underscores and a password of at least six UTF-16
    // units.
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z0-9_]{4,20}$"));
    Account account;
    account.username = request.queryValue(QStringLiteral("id"));
    account.password = request.queryValue(QStringLiteral("password"));
    // This failure shape puts "msg" at the top level, unlike failure().
    if (!validName.match(account.username).hasMatch() || account.password.size() < 6)
        return json(QJsonObject{{QStringLiteral("result"), QStringLiteral("fail")},
                                {QStringLiteral("msg"), QStringLiteral("用户名或密码不符合要求")}});
    // add refuses a taken name without changing the store.
    if (!m_accounts.add(account))
        return json(QJsonObject{{QStringLiteral("result"), QStringLiteral("fail")},
                                {QStringLiteral("msg"), QStringLiteral("该用户名已被注册")}});
    // Success carries no data; the client logs in separately afterwards.
    return json(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}});
}

HttpResponse DevService::userCentre(const HttpRequest &request)
{
    const Account *account = accountOf(request);
    QString body;
    if (!account) {
        body = QStringLiteral("<div class=\"center\" style=\"margin-top:70px\"><h1>请先登录</h1>"
                              "<p class=\"muted\">登录后可绑定支付宝、查看返利。</p></div>");
    } else {
        // Both the form and the bound panel are always rendered; "display" shows exactly one, and
        // the page's showForm can reveal the form for changing a binding.
        const QString form =
            QStringLiteral("<form id=\"bindform\" onsubmit=\"return bind()\" style=\"display:%1\">"
                           "<h2>绑定支付宝，返利直接到账</h2>"
                           "<div class=\"row\"><label>支付宝账号</label><input id=\"alipay_id\" "
                           "type=\"text\" value=\"%2\"></div>"
                           "<div class=\"row\"><label>真实姓名</label><input id=\"alipay_name\" "
                           "type=\"text\" value=\"%3\"></div>"
                           "<div id=\"error\" class=\"error\"></div>"
                           "<button class=\"btn\" type=\"submit\">绑定</button></form>")
                .arg(account->bind ? QStringLiteral("none") : QStringLiteral("block"),
                     PageRenderer::escape(account->alipayId),
                     PageRenderer::escape(account->alipayName));
        const QString bound =
            QStringLiteral(
                "<div id=\"bound\" style=\"display:%1\"><h2>%2 <span class=\"tag\">Lv.%3"
                "</span></h2><div class=\"figures\"><div class=\"figure\"><b>¥%4</b>今日"
                "</div><div class=\"figure\"><b>¥%5</b>待结算</div><div class=\"figure\">"
                "<b>¥%6</b>累计</div></div><p>已绑定支付宝：%7（%8） <a "
                "onclick=\"showForm()\">修改</a></p></div>")
                .arg(account->bind ? QStringLiteral("block") : QStringLiteral("none"),
                     PageRenderer::escape(account->username), QString::number(account->level),
                     money(account->jinri), money(account->weijiesuan),
                     money(account->gongjiesheng), PageRenderer::escape(account->alipayId),
                     PageRenderer::escape(account->alipayName));
        body = bound + form;
    }
    return html(PageRenderer::render(
        QStringLiteral("alipay.html"),
        {{QStringLiteral("raw_body"), body},
         {QStringLiteral("token"),
          account ? request.queryValue(QStringLiteral("token")) : QString()}}));
}

HttpResponse DevService::bindAlipay(const HttpRequest &request)
{
    // Values are trimmed, so an all-space field counts as empty.
    const QString alipayId = request.queryValue(QStringLiteral("alipay_id")).trimmed();
    const QString alipayName = request.queryValue(QStringLiteral("alipay_name")).trimmed();
    if (alipayId.isEmpty() || alipayName.isEmpty())
        return json(failure(QStringLiteral("请填写支付宝账号和真实姓名")));
    // bind answers null for an unknown token, which is reported as an expired login.
    const Account *account =
        m_accounts.bind(request.queryValue(QStringLiteral("token")), alipayId, alipayName);
    if (!account)
        return json(failure(QStringLiteral("登录已失效，请重新登录")));
    return json(QJsonObject{
        {QStringLiteral("result"), QStringLiteral("success")},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("alipay_id"), account->alipayId},
                     {QStringLiteral("alipay_name"), account->alipayName},
                     {QStringLiteral("jinri"), account->jinri},
                     {QStringLiteral("weijiesuan"), account->weijiesuan},
                     {QStringLiteral("gongjiesheng"), account->gongjiesheng},
                     {QStringLiteral("level"), account->level},
                     {QStringLiteral("score"), account->score}}},
    });
}

HttpResponse DevService::providerPage(const HttpRequest &request)
{
    struct Provider
    {
        const char *key;
        const char *name;
        const char *colour;
    };
    static const QHash<QString, Provider> providers{
        {QStringLiteral("/qqloginurl.html"), {"qq", "QQ", "#12b7f5"}},
        {QStringLiteral("/taobaologinurl.html"), {"taobao", "淘宝", "#ff5000"}},
        {QStringLiteral("/sinaloginurl.html"), {"weibo", "新浪微博", "#e6162d"}},
        {QStringLiteral("/alipayloginurl.html"), {"alipay", "支付宝", "#1677ff"}},
    };
    // Only the four routed paths reach this handler, so the lookup always finds a provider.
    const Provider provider = providers.value(request.path());
    return html(
        PageRenderer::render(QStringLiteral("provider.html"),
                             {{QStringLiteral("providerkey"), QLatin1String(provider.key)},
                              {QStringLiteral("provider"), QString::fromUtf8(provider.name)},
                              {QStringLiteral("color"), QLatin1String(provider.colour)}}));
}

// The provider's answer: a redirection to the service, or a failure for a
// wrong password.
HttpResponse DevService::providerAuthorize(const HttpRequest &request)
{
    const QString provider = request.queryValue(QStringLiteral("provider"));
    const QString user = request.queryValue(QStringLiteral("user")).trimmed();
    // Any non-empty user name is accepted with the fixed password "123456".
    if (request.queryValue(QStringLiteral("password")) != QLatin1String("123456") || user.isEmpty())
        return plainJson(QJsonObject{{QStringLiteral("code"), 400},
                                     {QStringLiteral("msg"), QStringLiteral("账号或密码错误")}});

    // Provider accounts are named provider, underscore, user, as in "qq_alice"; the first
    // authorization creates one with a random base-36 password, so it is reached only through the
    // provider.
    const QString username = provider + QLatin1Char('_') + user;
    if (!m_accounts.find(username)) {
        Account account;
        account.username = username;
        account.password = QString::number(QRandomGenerator::system()->generate64(), 36);
        m_accounts.add(account);
    }
    // A random 64-bit number in hex names this one login until providerFinish takes it.
    const QString ticket = QString::number(QRandomGenerator::system()->generate64(), 16);
    m_tickets.insert(ticket, username);
    return plainJson(
        QJsonObject{{QStringLiteral("url"),
                     baseUrl(request) + QStringLiteral("/oauth/finish?ticket=") + ticket}});
}

// The service's final page: the login reply as text.
HttpResponse DevService::providerFinish(const HttpRequest &request)
{
    // take removes the ticket, so it works once; a second or unknown ticket gives an empty name
    // and, normally, no account.
    const QString username = m_tickets.take(request.queryValue(QStringLiteral("ticket")));
    const Account *account = m_accounts.find(username);
    if (!account)
        return plainJson(
            QJsonObject{{QStringLiteral("code"), 400},
                        {QStringLiteral("msg"), QStringLiteral("授权已过期，请重试")}});
    // The same reply shape as a password login, but sent as plain text.
    return plainJson(loginReply(*account, m_accounts.issueToken(username), baseUrl(request)));
}

HttpResponse DevService::simplePage(const HttpRequest &request)
{
    static const QHash<QString, QPair<QString, QString>> pages{
        {QStringLiteral("/forget"),
         {QStringLiteral("找回密码"),
          QStringLiteral(
              "<p>请发送邮件到 "
              "help@rebato.invalid，写明你的用户名，我们会在一个工作日内帮你重置密码。"
              "</p><p class=\"muted\">演示账号：demo / demo123，newbie / newbie123。</p>")}},
        {QStringLiteral("/fadeback.html"),
         {QStringLiteral("意见反馈"),
          QStringLiteral(
              "<p>感谢你帮助我们改进瑞返宝！</p><textarea style=\"width:100%;height:120px\">"
              "</textarea><p><button class=\"btn\">提交</button></p>")}},
        {QStringLiteral("/about/index.html"),
         {QStringLiteral("关于瑞返宝"),
          QStringLiteral("<p>瑞返宝是一个购物返利助手：复制商品链接，即可查询并领取返利。</p>"
                         "<p class=\"muted\">这是用于开发和演示的参考服务。</p>")}},
        {QStringLiteral("/home.html"),
         {QStringLiteral("瑞返宝 - 购物拿返利"),
          QStringLiteral("<p>下载瑞返宝客户端，复制淘宝、天猫商品链接，自动提醒返利。</p>")}},
        {QStringLiteral("/default.html"),
         {QStringLiteral("瑞返宝"), QStringLiteral("<p>欢迎访问瑞返宝。</p>")}},
        {QStringLiteral("/download.html"),
         {QStringLiteral("下载瑞返宝"),
          QStringLiteral("<p>Windows：下载安装程序并运行。</p><p>Debian、Ubuntu：下载 .deb "
                         "软件包，用软件中心或 <code>sudo apt install ./rebato_*.deb</code> "
                         "安装；以后的更新由客户端自动下载并交给软件中心。</p>")}},
        {QStringLiteral("/page/portalpage/wpa.php"),
         {QStringLiteral("在线客服"),
          QStringLiteral("<p>客服在线时间：每天 9:00-22:00。</p><p "
                         "class=\"muted\">这是参考服务的客服页面。</p>")}},
        {QStringLiteral("/"),
         {QStringLiteral("瑞返宝参考服务"),
          QStringLiteral(
              "<p>参考服务正在运行。</p><p><a href=\"/client2/zhe.html\">查返利</a></p>")}},
    };
    // Only routed paths reach here; an unlisted one would get an empty title and body.
    const auto page = pages.value(request.path());
    QString body = page.second;
    // The feedback page alone names the logged-in account above its form.
    if (request.path() == QLatin1String("/fadeback.html")) {
        if (const Account *account = accountOf(request))
            body.prepend(
                QStringLiteral("<p>账户：%1</p>").arg(PageRenderer::escape(account->username)));
    }
    return html(
        PageRenderer::render(QStringLiteral("simple.html"), {{QStringLiteral("title"), page.first},
                                                             {QStringLiteral("raw_body"), body}}));
}

HttpResponse DevService::staticFile(const HttpRequest &request)
{
    const QString path = request.path();
    // Avatars and message pictures are generated by Pictures and checked before the compiled-in
    // files, so these names never reach the resource lookup.
    static const QRegularExpression avatar(QStringLiteral("^/static/avatar/([a-z0-9_]+)\\.png$"));
    static const QRegularExpression message(QStringLiteral("^/static/msg/([0-9]+)\\.png$"));
    if (const auto match = avatar.match(path); match.hasMatch())
        return HttpResponse::text(Pictures::avatarPng(match.captured(1)), "image/png");
    if (const auto match = message.match(path); match.hasMatch())
        return HttpResponse::text(Pictures::messagePng(match.captured(1).toInt()), "image/png");
    // Any other path is looked up under ":" in the compiled-in resources; a path containing ".."
    // is refused with 404.
    QFile file(QLatin1Char(':') + path);
    if (!path.contains(QLatin1String("..")) && file.open(QIODevice::ReadOnly))
        return HttpResponse::text(file.readAll(), staticFileType(path).toLatin1());
    return HttpResponse::notFound();
}
