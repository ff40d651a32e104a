#include "ClipboardParser.h"
#include "TestProfile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kLink = QStringLiteral("https://item.taobao.com/item.htm?id=520813250866");
const QString kOtherLink = QStringLiteral("https://detail.tmall.com/item.htm?id=42&spm=a1z10");

QStringList emitted(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts << arguments.at(0).toString();
    return texts;
}

void copy(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace

class TestClipboardParser : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void recognisesCopiedLinks_data();
    void recognisesCopiedLinks();
    void textOnClipboardAtStartIsNotExamined();
    void secretContentIsNeverRead();
    void burstGuard_data();
    void burstGuard();
};

void TestClipboardParser::recognisesCopiedLinks_data()
{
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QStringList>("expected");

    const QString upper = QStringLiteral("HTTPS://ITEM.TAOBAO.COM/ITEM.HTM?ID=520813250866");
    const QString home = QStringLiteral("https://www.taobao.com/");

    QTest::newRow("item link") << QStringList{kLink} << QStringList{kLink};
    QTest::newRow("same link twice") << QStringList{kLink, kLink} << QStringList{kLink};
    QTest::newRow("link, plain word, link")
        << QStringList{kLink, QStringLiteral("hello"), kLink} << QStringList{kLink};
    QTest::newRow("link, other address, link")
        << QStringList{kLink, QStringLiteral("https://example.com/"), kLink}
        << QStringList{kLink, kLink};
    QTest::newRow("link, other shop link, link")
        << QStringList{kLink, kOtherLink, kLink} << QStringList{kLink, kOtherLink, kLink};
    QTest::newRow("white space around, then the bare link")
        << QStringList{QStringLiteral("  \t") + kLink + QStringLiteral(" \n"), kLink}
        << QStringList{kLink};
    QTest::newRow("no scheme") << QStringList{QStringLiteral(
        "item.taobao.com/item.htm?id=520813250866")}
                               << QStringList{};
    QTest::newRow("upper case is not a link but becomes the last text")
        << QStringList{kLink, upper, kLink} << QStringList{kLink, kLink};
    QTest::newRow("shop home page becomes the last text")
        << QStringList{kLink, home, kLink} << QStringList{kLink, kLink};
    QTest::newRow("empty item key")
        << QStringList{QStringLiteral("https://item.taobao.com/item.htm?id=")} << QStringList{};
    QTest::newRow("empty key but another key set")
        << QStringList{QStringLiteral("https://item.taobao.com/item.htm?id=&item_id=7")}
        << QStringList{QStringLiteral("https://item.taobao.com/item.htm?id=&item_id=7")};
    QTest::newRow("keys compare with case")
        << QStringList{QStringLiteral("https://item.taobao.com/item.htm?ID=7")} << QStringList{};
    QTest::newRow("link followed by more text") << QStringList{kLink + QStringLiteral(" 快来看看")}
                                                << QStringList{kLink + QStringLiteral(" 快来看看")};
    QTest::newRow("mobile Taobao page")
        << QStringList{QStringLiteral("https://h5.m.taobao.com/awp/core/detail.htm?id=5")}
        << QStringList{QStringLiteral("https://h5.m.taobao.com/awp/core/detail.htm?id=5")};
    QTest::newRow("mobile Tmall page")
        << QStringList{QStringLiteral("https://detail.m.tmall.com/item.htm?itemId=5")}
        << QStringList{QStringLiteral("https://detail.m.tmall.com/item.htm?itemId=5")};
    QTest::newRow("item path without key")
        << QStringList{QStringLiteral("http://item.taobao.com/i12345678.htm")}
        << QStringList{QStringLiteral("http://item.taobao.com/i12345678.htm")};
    QTest::newRow("da item path") << QStringList{QStringLiteral("http://shop.tmall.com/da998.htm")}
                                  << QStringList{QStringLiteral("http://shop.tmall.com/da998.htm")};
    QTest::newRow("any character before the shop name")
        << QStringList{QStringLiteral("https://taobao.com/item.htm?id=5")}
        << QStringList{QStringLiteral("https://taobao.com/item.htm?id=5")};
    QTest::newRow("shop name in another host's path")
        << QStringList{QStringLiteral("https://example.com/go/x.tmall.com?mallstItemId=9")}
        << QStringList{QStringLiteral("https://example.com/go/x.tmall.com?mallstItemId=9")};
    QTest::newRow("not a shop") << QStringList{QStringLiteral("https://example.com/item.htm?id=5")}
                                << QStringList{};
    QTest::newRow("encoded inside another address's query")
        << QStringList{QStringLiteral("https://s.click.example.com/t?u=https%3A%2F%2F"
                                      "item.taobao.com%2Fitem.htm%3Fid%3D123")}
        << QStringList{};
    QTest::newRow("encoded inside, outer address has a key")
        << QStringList{QStringLiteral("https://s.click.example.com/t?u=https%3A%2F%2F"
                                      "item.taobao.com%2Fitem.htm&id=123")}
        << QStringList{QStringLiteral("https://s.click.example.com/t?u=https%3A%2F%2F"
                                      "item.taobao.com%2Fitem.htm&id=123")};
    QTest::newRow("line break inside")
        << QStringList{QStringLiteral("https://item.taobao.com/\nitem.htm?id=5")}
        << QStringList{QStringLiteral("https://item.taobao.com/\nitem.htm?id=5")};
}

void TestClipboardParser::recognisesCopiedLinks()
{
    QFETCH(QStringList, copied);
    QFETCH(QStringList, expected);

    copy(QStringLiteral("start of the row"));
    ClipboardParser parser;
    QSignalSpy spy(&parser, &ClipboardParser::sl_ClipboardTextChanged);
    for (const QString &text : copied)
        copy(text);
    QCOMPARE(emitted(spy), expected);
}

void TestClipboardParser::textOnClipboardAtStartIsNotExamined()
{
    copy(kLink);
    ClipboardParser parser;
    QSignalSpy spy(&parser, &ClipboardParser::sl_ClipboardTextChanged);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
    copy(kOtherLink);
    QCOMPARE(emitted(spy), QStringList{kOtherLink});
}

void TestClipboardParser::secretContentIsNeverRead()
{
    copy(QStringLiteral("start"));
    ClipboardParser parser;
    QSignalSpy spy(&parser, &ClipboardParser::sl_ClipboardTextChanged);

    auto *secret = new QMimeData;
    secret->setText(kLink);
    secret->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    QGuiApplication::clipboard()->setMimeData(secret);
    QCOMPARE(spy.count(), 0);

    // The secret did not become the last text: the same link copied openly
    // counts as new.
    copy(kLink);
    QCOMPARE(emitted(spy), QStringList{kLink});

    auto *hinted = new QMimeData;
    hinted->setText(kOtherLink);
    hinted->setData(QStringLiteral("x-kde-passwordManagerHint"), "public");
    QGuiApplication::clipboard()->setMimeData(hinted);
    QCOMPARE(emitted(spy), (QStringList{kLink, kOtherLink}));
}

void TestClipboardParser::burstGuard_data()
{
    QTest::addColumn<int>("hundredthAfterMs");
    QTest::addColumn<bool>("listensAfterwards");
    QTest::newRow("all at once") << 0 << false;
    QTest::newRow("5 whole seconds") << 5999 << false;
    QTest::newRow("6 whole seconds") << 6000 << true;
    QTest::newRow("a minute") << 60000 << true;
}

void TestClipboardParser::burstGuard()
{
    QFETCH(int, hundredthAfterMs);
    QFETCH(bool, listensAfterwards);

    copy(QStringLiteral("start"));
    const QDateTime start(QDate(2026, 12, 12), QTime(10, 0, 0));
    QDateTime now = start;
    ClipboardParser parser;
    parser.setClock([&now] { return now; });
    QSignalSpy spy(&parser, &ClipboardParser::sl_ClipboardTextChanged);

    const auto link = [](int n) {
        return QStringLiteral("https://item.taobao.com/item.htm?id=%1").arg(n);
    };
    for (int n = 1; n < 100; ++n) {
        now = start.addMSecs(qint64(hundredthAfterMs) * (n - 1) / 99);
        copy(QStringLiteral("word %1").arg(n));
    }
    now = start.addMSecs(hundredthAfterMs);
    copy(link(100));
    now = now.addMSecs(10);
    copy(link(101));

    // The hundredth change is still examined; the next one only when the
    // hundred changes were spread over more than five whole seconds.
    QStringList expected{link(100)};
    if (listensAfterwards)
        expected << link(101);
    QCOMPARE(emitted(spy), expected);

    // Deaf is for good; listening goes on with a fresh count.
    now = now.addSecs(3600);
    copy(link(102));
    QCOMPARE(spy.count(), expected.size() + (listensAfterwards ? 1 : 0));
}

QTEST_MAIN(TestClipboardParser)
#include "tst_clipboardparser.moc"
