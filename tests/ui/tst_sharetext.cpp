/*
 * Checks the path from copied share text to the client's link popup, end to end, against a
 * reference service run in-process. Each data row puts text on the clipboard and waits for a
 * visible MessagePopup. It then polls the popup's embedded page until the expected text shows.
 * Last, it clicks the look-up button and checks the one URL caught. The service starts before the
 * client, and cleanup tears them down in the reverse order.
 */
#include "BrowserTestUtil.h"
#include "InProcessClient.h"
#include "MessagePopup.h"
#include "RunningDevService.h"
#include "SWebBrowser.h"
#include "SettingsStore.h"
#include "TestProfile.h"
#include "UrlCatcher.h"
#include "WebAxWidget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using BrowserTestUtil::evaluate;
using BrowserTestUtil::waitUntil;

// What shoppers copy from the shop apps, end to end: the recogniser finds
// the short link or password in the share text, the link popup shows the
// item the reference service resolves it to, and the look-up hands the same
// key to the service's search page.
class TestShareText : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before the application object is built, so the test profile is in
    // place before anything in the client is constructed.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();

    void copiedShareTextShowsItsItem_data();
    void copiedShareTextShowsItsItem();

private:
    // Popups that still exist but are hidden are skipped, so only the one the current copy raised
    // is returned; null means none is shown yet.
    MessagePopup *openPopup() const
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *popup = qobject_cast<MessagePopup *>(widget); popup && popup->isVisible())
                return popup;
        }
        return nullptr;
    }

    std::unique_ptr<RunningDevService> m_service;
    std::unique_ptr<InProcessClient> m_client;
    // Collects the URLs the client asks to open; the look-up check expects exactly one per row.
    UrlCatcher m_opened;
};

void TestShareText::init()
{
    m_service = std::make_unique<RunningDevService>();
    QVERIFY(m_service->isListening());
    SettingsStore *store = SettingsStore::instance();
    store->saveAccount(QString(), QString());
    store->setAutoLogin(false);
    store->setCopyUrlMode(1);
    m_opened.urls.clear();
    // Leaves harmless text on the clipboard before the client starts, so no share text from an
    // earlier row is waiting there.
    QGuiApplication::clipboard()->setText(QStringLiteral("nothing yet"));
    m_client = std::make_unique<InProcessClient>();
    QVERIFY(m_client->mainWindow());
}

void TestShareText::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *popup = qobject_cast<MessagePopup *>(widget))
            popup->st_displayDone();
    }
    // Runs the deferred deletions st_displayDone may have queued now, before the client and the
    // service they talk to are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_client.reset();
    m_service.reset();
}

void TestShareText::copiedShareTextShowsItsItem_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("key");   // what the look-up hands over
    QTest::addColumn<QString>("shown"); // part of the popup's page
    // The key is only the link with its tk query; the brackets, code, title and instructions
    // around it are dropped.
    QTest::newRow("current share text")
        << "【淘宝】退货运费险 https://e.tb.cn/h.Ab3dEf6hIj9kLmN?tk=Xy12Ab34Cd5 CZ0016 "
           "「304不锈钢保温杯 大容量」\n点击链接直接打开 或者 淘宝搜索直接打开"
        << "https://e.tb.cn/h.Ab3dEf6hIj9kLmN?tk=Xy12Ab34Cd5"
        << "item.htm?id=623174277353";
    QTest::newRow("password share") << "复制这段描述￥AbCdEfGhIjK￥后到淘宝"
                                    << "￥AbCdEfGhIjK￥"
                                    << "item.htm?id=600123456789";
    QTest::newRow("link in a sentence")
        << "链接：https://item.taobao.com/item.htm?id=623174277353，快去看看"
        << "https://item.taobao.com/item.htm?id=623174277353"
        << "item.htm?id=623174277353";
    // A short link the service resolves to no item: the popup shows the service's not-found text,
    // yet the look-up still hands over the link.
    QTest::newRow("code of no item") << "【淘宝】https://m.tb.cn/h.NoSuchItem 点击链接直接打开"
                                     << "https://m.tb.cn/h.NoSuchItem"
                                     << "没有找到这件商品";
}

void TestShareText::copiedShareTextShowsItsItem()
{
    QFETCH(QString, copied);
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QGuiApplication::clipboard()->setText(copied);
    QVERIFY(waitUntil([this] { return openPopup() != nullptr; }, 5000));
    MessagePopup *popup = openPopup();
    WebAxWidget *page = popup->pane()->webAxWidget();
    // The page loads asynchronously and body can be null early, hence the empty-string fallback
    // and the 20 s poll.
    QVERIFY(waitUntil(
        [&] {
            return evaluate(*page, QStringLiteral("document.body ? document.body.innerText : ''"))
                .toString()
                .contains(shown);
        },
        20000));

    QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("lookUpBtn")), Qt::LeftButton);
    // The look-up opens one URL on /search.html whose url query item, fully decoded, equals the
    // key.
    QCOMPARE(m_opened.urls.size(), 1);
    QCOMPARE(m_opened.urls.first().path(), QStringLiteral("/search.html"));
    QCOMPARE(
        QUrlQuery(m_opened.urls.first()).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded),
        key);
}

QTEST_MAIN(TestShareText)
#include "tst_sharetext.moc"
