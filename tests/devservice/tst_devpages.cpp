/*
 * Tests the reference service's pages by loading them into a WebAxWidget against a DevService that
 * init starts fresh on a free port before each test function and data row. Every CppCall the page
 * makes through the view's ClientCall is appended to m_calls as a (function, parameter) pair, so
 * tests compare that list with the exact calls expected. URLs handed to the desktop are caught in
 * m_opened. click and type run JavaScript in the loaded page through evaluate. tokenOf logs in
 * through the service's login page and returns the token that later loads pass as "?token=".
 */
#include "BrowserTestUtil.h"
#include "CWebPage.h"
#include "ClientCall.h"
#include "DevService.h"
#include "JsonParser.h"
#include "TestProfile.h"
#include "UrlCatcher.h"
#include "UserData.h"
#include "WebAxWidget.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using BrowserTestUtil::evaluate;
using BrowserTestUtil::loadAndWait;
using BrowserTestUtil::waitUntil;

// The reference service's pages in the client's browser widget: every page
// calls the client as the client expects.
class TestDevPages : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it creates the application object.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();

    void loggedOutTabsOfferLogin_data();
    void loggedOutTabsOfferLogin();
    void lookUpPage();
    void itemPageClosesThePopup();
    void shareCodesShowTheirItems_data();
    void shareCodesShowTheirItems();
    void registrationReportsTheAccount();
    void unboundHomeOffersBinding();
    void userCentreReportsTheBinding();
    void providerLogin_data();
    void providerLogin();

private:
    // The path is appended as given, so it must begin with a slash.
    QString url(const QString &path) const
    {
        return QStringLiteral("http://") + m_service->hostAndPort() + path;
    }
    QString tokenOf(const QString &username, const QString &password);
    // The selector is wrapped in single quotes without escaping, so selectors here contain none;
    // the false return for a missing element lets a test check that a link is absent.
    bool click(const QString &selector)
    {
        return evaluate(*m_view, QStringLiteral("(function(){var e=document.querySelector(%1);"
                                                "if(!e)return false;e.click();return true;})()")
                                     .arg(QStringLiteral("'") + selector + QStringLiteral("'")))
            .toBool();
    }
    // Sets the value property directly, with no key events; id and text sit inside single quotes
    // unescaped.
    void type(const QString &id, const QString &text)
    {
        evaluate(*m_view,
                 QStringLiteral("document.getElementById('%1').value = '%2'").arg(id, text));
    }

    // Recreated in each init, so no test sees another's accounts or request log.
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<WebAxWidget> m_view;
    // In call order, so a comparison checks both which calls were made and that no others were.
    QList<QPair<QString, QString>> m_calls;
    UrlCatcher m_opened;
};

void TestDevPages::init()
{
    // Port 0 picks a free port.
    m_service = std::make_unique<DevService>(DevService::Options());
    QVERIFY(m_service->listen(0));
    // The pages' calls count only from the service's own documents.
    qputenv("REBATO_SERVICE_HOST", m_service->hostAndPort().toLatin1());
    m_view = std::make_unique<WebAxWidget>();
    m_view->resize(812, 343); // a main-window tab
    m_view->show();
    // The members outlive each test function, so the calls and URLs of the previous one are
    // cleared here.
    m_calls.clear();
    m_opened.urls.clear();
    // The view is new on every init, so this connection is never made twice on one view.
    connect(m_view->clientCall(), &ClientCall::CppCall, this,
            [this](const QString &fun, const QString &param) {
                m_calls.append({fun, param});
            });
}

void TestDevPages::cleanup()
{
    // The view is destroyed before the service its pages came from.
    m_view.reset();
    m_service.reset();
}

// Returns an empty string if the page does not load, its body text stays empty for
// QTest::qWaitFor's default 5 s, or readLoginReply rejects the text.
QString TestDevPages::tokenOf(const QString &username, const QString &password)
{
    // The login reply, read the way the other-account login reads a page.
    if (!loadAndWait(*m_view, url(QStringLiteral("/client/login.html/?username=%1&password=%2")
                                      .arg(username, password))))
        return QString();
    UserData user;
    QString text;
    // readBodyText delivers the text through a callback, hence the wait below.
    m_view->readBodyText([&text](const QString &body) { text = body; });
    if (!QTest::qWaitFor([&text] { return !text.isEmpty(); }))
        return QString();
    return readLoginReply(text, user) ? user.token : QString();
}

void TestDevPages::loggedOutTabsOfferLogin_data()
{
    QTest::addColumn<QString>("path");
    // Each path is its own data row, named by the path.
    for (const char *path : {"/client2/zhe.html", "/client2/temai.html", "/client2/mall.html",
                             "/client2/home.html", "/client2/help.html"}) {
        QTest::newRow(path) << QString::fromLatin1(path);
    }
}

void TestDevPages::loggedOutTabsOfferLogin()
{
    QFETCH(QString, path);
    QVERIFY(loadAndWait(*m_view, url(path)));
    // Logged out, the first link of the bar must make exactly one call, OpenLoginWindow with an
    // empty parameter.
    QVERIFY(click(QStringLiteral(".bar a")));
    QTRY_COMPARE(m_calls, (QList<QPair<QString, QString>>{{"OpenLoginWindow", ""}}));
    // Nothing scrolls at the tab's size.
    QVERIFY(evaluate(*m_view, QStringLiteral("document.documentElement.scrollHeight <= "
                                             "window.innerHeight"))
                .toBool());
    // Logged in, the page shows the user.
    const QString token = tokenOf(QStringLiteral("demo"), QStringLiteral("demo123"));
    // The data paths carry no query of their own, so "?token=" starts the query.
    QVERIFY(loadAndWait(*m_view, url(path + QStringLiteral("?token=") + token)));
    QVERIFY(evaluate(*m_view, QStringLiteral("document.querySelector('.bar').innerText"))
                .toString()
                .contains(QStringLiteral("demo")));
}

void TestDevPages::lookUpPage()
{
    const QString token = tokenOf(QStringLiteral("demo"), QStringLiteral("demo123"));
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/client2/zhe.html?token=") + token)));

    // The main window moves the pointer to page point (617, 76).
    const QVariantMap button =
        evaluate(*m_view, QStringLiteral("(function(){var r=document.getElementById('lookup')"
                                         ".getBoundingClientRect();return {l:r.left,t:r.top,"
                                         "r:r.right,b:r.bottom};})()"))
            .toMap();
    // All four checks are strict, so the point must lie inside the button, not on an edge.
    QVERIFY(button.value(QStringLiteral("l")).toDouble() < 617);
    QVERIFY(button.value(QStringLiteral("r")).toDouble() > 617);
    QVERIFY(button.value(QStringLiteral("t")).toDouble() < 76);
    QVERIFY(button.value(QStringLiteral("b")).toDouble() > 76);

    // The link holds an ampersand, a double quote, a single quote and a backslash, so any quoting
    // lost on the way into the page or into the search URL would change it.
    const QString link = QStringLiteral("https://item.taobao.com/item.htm?id=520813250866&a=\"'\\");
    CWebPage page;
    QVERIFY(page.attachDocument(m_view.get()));
    QVERIFY(page.callPageFunction(QStringLiteral("setUrl"), link));
    // The page sets the field asynchronously, so the comparison retries until the field holds the
    // exact text.
    QTRY_COMPARE(
        evaluate(*m_view, QStringLiteral("document.getElementById('url').value")).toString(), link);

    QVERIFY(click(QStringLiteral("#lookup")));
    // Exactly one URL must be opened by the lookup button.
    QTRY_COMPARE(m_opened.urls.size(), 1);
    const QUrl search = m_opened.urls.first();
    QCOMPARE(search.path(), QStringLiteral("/search.html"));
    const QUrlQuery query(search);
    // FullyDecoded undoes the percent-encoding, so the value must equal the link byte for byte.
    QCOMPARE(query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded), link);
    QCOMPARE(query.queryItemValue(QStringLiteral("token")), token);
}

void TestDevPages::itemPageClosesThePopup()
{
    // 297 by 170 is the size used for the popup in this test and in shareCodesShowTheirItems.
    m_view->resize(297, 170);
    const QString link = QStringLiteral("https://detail.tmall.com/item.htm?id=42");
    // The link is percent-encoded so that its own ? and = stay inside the url parameter.
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/client2/item.html?url=")
                                     + QString::fromLatin1(QUrl::toPercentEncoding(link)))));
    const QString text = evaluate(*m_view, QStringLiteral("document.body.innerText")).toString();
    QVERIFY(text.contains(link));
    QVERIFY(text.contains(QStringLiteral("天猫")));
    QVERIFY(click(QStringLiteral("a.close")));
    // The close link must make exactly one call, CancelMsgWindow with an empty parameter.
    QTRY_COMPARE(m_calls, (QList<QPair<QString, QString>>{{"CancelMsgWindow", ""}}));
}

void TestDevPages::shareCodesShowTheirItems_data()
{
    QTest::addColumn<QString>("asked");
    // Matched with contains, so "item.htm?id=6" accepts any item whose id starts with 6, while the
    // demo codes name one exact item.
    QTest::addColumn<QString>("shown"); // part of the page's text
    QTest::newRow("demo short link") << "https://e.tb.cn/h.Ab3dEf6hIj9kLmN?tk=Xy12Ab34Cd5"
                                     << "item.htm?id=623174277353";
    QTest::newRow("demo password") << "￥AbCdEfGhIjK￥"
                                   << "item.htm?id=600123456789";
    QTest::newRow("password between euro signs") << "€AbCdEfGhIjK€"
                                                 << "item.htm?id=600123456789";
    QTest::newRow("any other short link") << "https://m.tb.cn/h.Zz9Yy8Xx"
                                          << "item.htm?id=6";
    QTest::newRow("any other password") << "￥Qw3rTy9UiOp￥"
                                        << "item.htm?id=6";
    // Codes of no item show this text, and the test then expects a 404 status for the item page.
    QTest::newRow("short link of no item") << "https://m.tb.cn/h.NoSuchItem"
                                           << "没有找到这件商品";
    QTest::newRow("password of no item") << "￥NoSuchItem00￥"
                                         << "没有找到这件商品";
    // A plain item link shows the link itself.
    QTest::newRow("item link as before") << "https://detail.tmall.com/item.htm?id=42"
                                         << "https://detail.tmall.com/item.htm?id=42";
}

// The item page in the popup and the search page in the browser read short
// links and share passwords, the same item every time.
void TestDevPages::shareCodesShowTheirItems()
{
    QFETCH(QString, asked);
    QFETCH(QString, shown);
    m_view->resize(297, 170);
    const QString query =
        QStringLiteral("?url=") + QString::fromLatin1(QUrl::toPercentEncoding(asked));
    QStringList texts, log;
    // A local context object: the connection is dropped when it goes out of scope, so the lambda
    // never writes to log after log is gone.
    QObject logging;
    connect(m_service.get(), &DevService::requestLogged, &logging,
            [&log](const QString &line) { log << line; });
    // The item page is loaded twice with the search page in between, so texts[2] against texts[0]
    // shows a repeated lookup gives the same item.
    for (const char *page : {"/client2/item.html", "/search.html", "/client2/item.html"}) {
        // A new spy before each Navigate, so only that load's DocumentComplete ends the wait.
        QSignalSpy complete(m_view.get(), &WebAxWidget::DocumentComplete);
        m_view->dynamicCall("Navigate(const QString&)", url(page + query));
        QVERIFY(waitUntil([&] { return !complete.isEmpty(); }, 20000));
        texts << evaluate(*m_view, QStringLiteral("document.body.innerText")).toString();
    }
    for (const QString &text : texts)
        QVERIFY2(text.contains(shown), qPrintable(text));
    QCOMPARE(texts[2], texts[0]); // the same item again
    // A code of no item is answered as missing.
    const QString status = shown.startsWith(QStringLiteral("没有")) ? " 404" : " 200";
    // The filter matches both item page loads; first() is the first one. A log line such as "GET
    // /client2/item.html?url=... 404" ends in " 404" as its last four characters.
    QCOMPARE(log.filter(QStringLiteral("/client2/item.html")).first().right(4), status);
}

void TestDevPages::registrationReportsTheAccount()
{
    m_view->resize(538, 328);
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/client2/register.html"))));
    type(QStringLiteral("id"), QStringLiteral("new_shopper"));
    type(QStringLiteral("password"), QStringLiteral("pa55word"));
    type(QStringLiteral("confirm"), QStringLiteral("pa55word"));
    QVERIFY(click(QStringLiteral("#submit")));
    QTRY_VERIFY(!m_calls.isEmpty());
    // The name is compared as it stands; its parameter is JSON with the id and password typed
    // above.
    QCOMPARE(m_calls.first().first, QStringLiteral("RegsiterFinished"));
    const QVariantMap account = JsonParser::parse(m_calls.first().second).toMap();
    QCOMPARE(account.value(QStringLiteral("id")).toString(), QStringLiteral("new_shopper"));
    QCOMPARE(account.value(QStringLiteral("password")).toString(), QStringLiteral("pa55word"));
    // The page then closes the dialog by itself.
    QTRY_COMPARE_WITH_TIMEOUT(m_calls.size(), 2, 6000);
    QCOMPARE(m_calls.last().first, QStringLiteral("CancelRegsiterWindow"));

    // The new account logs in; registering it again is refused.
    QVERIFY(!tokenOf(QStringLiteral("new_shopper"), QStringLiteral("pa55word")).isEmpty());
    // Cleared so that the refused attempt can be shown to make no call at all.
    m_calls.clear();
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/client2/register.html"))));
    type(QStringLiteral("id"), QStringLiteral("new_shopper"));
    type(QStringLiteral("password"), QStringLiteral("pa55word"));
    type(QStringLiteral("confirm"), QStringLiteral("pa55word"));
    QVERIFY(click(QStringLiteral("#submit")));
    QTRY_VERIFY(!evaluate(*m_view, QStringLiteral("document.getElementById('error').textContent"))
                     .toString()
                     .isEmpty());
    // A refusal shows its text in the error element and calls nothing; only the secondary button
    // then closes the dialog.
    QVERIFY(m_calls.isEmpty());
    QVERIFY(click(QStringLiteral("button.secondary")));
    QTRY_COMPARE(m_calls, (QList<QPair<QString, QString>>{{"CancelRegsiterWindow", ""}}));
}

void TestDevPages::unboundHomeOffersBinding()
{
    // newbie is used here as an account the pages treat as unbound, demo as a bound one.
    const QString token = tokenOf(QStringLiteral("newbie"), QStringLiteral("newbie123"));
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/client2/home.html?token=") + token)));
    QVERIFY(click(QStringLiteral(".page a.btn")));
    QTRY_COMPARE(m_calls, (QList<QPair<QString, QString>>{{"OpenBindWindow", ""}}));

    // So does the bar of the tabs whose pages the main window listens to.
    m_calls.clear();
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/client2/zhe.html?token=") + token)));
    QVERIFY(click(QStringLiteral(".bar a")));
    QTRY_COMPARE(m_calls, (QList<QPair<QString, QString>>{{"OpenBindWindow", ""}}));
    // A bound account's bar has no such link.
    const QString bound = tokenOf(QStringLiteral("demo"), QStringLiteral("demo123"));
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/client2/zhe.html?token=") + bound)));
    // click is false because no element matches the selector.
    QVERIFY(!click(QStringLiteral(".bar a")));
}

void TestDevPages::userCentreReportsTheBinding()
{
    m_view->resize(378, 250);
    const QString token = tokenOf(QStringLiteral("newbie"), QStringLiteral("newbie123"));
    QVERIFY(loadAndWait(*m_view, url(QStringLiteral("/client2/alipay.html?token=") + token)));
    type(QStringLiteral("alipay_id"), QStringLiteral("newbie@example.com"));
    type(QStringLiteral("alipay_name"), QStringLiteral("李四"));
    QVERIFY(click(QStringLiteral("#bindform button")));
    // Exactly one call, bindFinished, whose parameter is JSON echoing the typed id and name plus
    // the listed keys.
    QTRY_COMPARE(m_calls.size(), 1);
    QCOMPARE(m_calls.first().first, QStringLiteral("bindFinished"));
    const QVariantMap bound = JsonParser::parse(m_calls.first().second).toMap();
    QCOMPARE(bound.value(QStringLiteral("alipay_id")).toString(),
             QStringLiteral("newbie@example.com"));
    QCOMPARE(bound.value(QStringLiteral("alipay_name")).toString(), QStringLiteral("李四"));
    for (const char *key : {"jinri", "weijiesuan", "gongjiesheng", "level", "score"})
        QVERIFY2(bound.contains(QLatin1String(key)), key);
    // This key must hold a value above zero after binding.
    QVERIFY(bound.value(QStringLiteral("gongjiesheng")).toFloat() > 0);
}

void TestDevPages::providerLogin_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("QQ") << "/qqloginurl.html"
                        << "123456" << true;
    QTest::newRow("Taobao") << "/taobaologinurl.html"
                            << "123456" << true;
    QTest::newRow("Weibo") << "/sinaloginurl.html"
                           << "123456" << true;
    QTest::newRow("Alipay") << "/alipayloginurl.html"
                            << "123456" << true;
    // The same provider page with another password must be refused.
    QTest::newRow("wrong password") << "/qqloginurl.html"
                                    << "654321" << false;
}

void TestDevPages::providerLogin()
{
    QFETCH(QString, page);
    QFETCH(QString, password);
    QFETCH(bool, succeeds);
    m_view->resize(538, 538);
    QVERIFY(loadAndWait(*m_view, url(page)));
    // ok starts true, so a false ok afterwards shows that parse itself rejected the body as JSON.
    bool ok = true;
    JsonParser::parse(evaluate(*m_view, QStringLiteral("document.body.innerText")).toString(), ok);
    QVERIFY(!ok); // an ordinary page: the dialog shows it

    evaluate(*m_view, QStringLiteral("document.querySelector('input[name=user]').value='小明';"
                                     "document.querySelector('input[name=password]').value='%1';")
                          .arg(password));
    // Created before submit so that the one DocumentComplete of the answer is counted.
    QSignalSpy complete(m_view.get(), &WebAxWidget::DocumentComplete);
    evaluate(*m_view, QStringLiteral("document.querySelector('form').submit()"));
    QTRY_COMPARE(complete.count(), 1);
    const QString answer = evaluate(*m_view, QStringLiteral("document.body.innerText")).toString();
    if (!succeeds) {
        // A refused login answers with text holding both "code" and "400".
        QVERIFY(answer.contains(QLatin1String("code")) && answer.contains(QLatin1String("400")));
        return;
    }
    // A successful answer is JSON whose url field is the next page, whose body is a login reply.
    const QString next = JsonParser::parse(answer).toMap().value(QStringLiteral("url")).toString();
    QVERIFY(!next.isEmpty());
    QVERIFY(loadAndWait(*m_view, next));
    QString text;
    m_view->readBodyText([&text](const QString &body) { text = body; });
    QTRY_VERIFY(!text.isEmpty());
    QVERIFY(text.contains(QLatin1String("id")) && text.contains(QLatin1String("username")));
    UserData user;
    QVERIFY(readLoginReply(text, user));
    // The username ends with "_" plus the name typed into the form at 1002.
    QVERIFY(user.username.endsWith(QStringLiteral("_小明")));
    QVERIFY(!user.token.isEmpty());
}

QTEST_MAIN(TestDevPages)
#include "tst_devpages.moc"
