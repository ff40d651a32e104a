/*
 * Drives ClipboardParser through Qt's real clipboard and a fake compositor clipboard, and checks
 * which copied texts it reports through sl_ClipboardTextChanged. Each test copies a neutral text
 * first, then builds the parser and attaches a QSignalSpy, and compares the texts the spy recorded
 * with the expected list. Tests that depend on time give the parser a clock that returns a local
 * QDateTime, and the test steps move that value forward. They also attach a fake
 * DataControlClipboard with alsoWatch, so that both sources feed the same parser.
 * TestProfile::setUp runs from initMain, before QTEST_MAIN builds the application.
 */
#include "ClipboardParser.h"
#include "DataControlClipboard.h"
#include "SpyTexts.h"
#include "TestProfile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The main item link. kOtherLink differs from it, so tests can tell two distinct links apart from
// a repeated one.
const QString kLink = QStringLiteral("https://item.taobao.com/item.htm?id=520813250866");
// How long a flood stops the listening in the tests (a minute in the program).
constexpr int kDeafMs = 200;

// A second accepted link. Its extra spm key shows that other query keys do not stop recognition.
const QString kOtherLink = QStringLiteral("https://detail.tmall.com/item.htm?id=42&spm=a1z10");

void copy(const QString &text)
{
    // Tests compare the spy right after this call without spinning the event loop, so they rely on
    // the parser reacting before setText returns.
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

// The compositor's clipboard as the parser hears it: a second source of
// copied texts besides Qt's (the real one is tested beside a compositor, in
// tst_waylanddesktop).
class CompositorCopies : public DataControlClipboard
{
public:
    // There is nothing to connect to. Texts arrive only when copy or holdAtStart emit the base
    // class's signals directly.
    void start() override {}
    void copy(const QString &text) { emit textCopied(text); }
    // Reports a text that was already on the clipboard when the program started. The held-at-start
    // rows check that a later Qt report of the same text is not taken as a new copy.
    void holdAtStart(const QString &text) { emit textHeldAtStart(text); }
};

} // namespace

class TestClipboardParser : public QObject
{
    Q_OBJECT

public:
    // Runs before the application object exists, so the profile is in place for every test.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void recognisesCopiedLinks_data();
    void recognisesCopiedLinks();
    void recognisesShareTexts_data();
    void recognisesShareTexts();
    void textOnClipboardAtStartIsNotExamined();
    void secretContentIsNeverRead();
    void bothClipboardsReportACopyOnce_data();
    void bothClipboardsReportACopyOnce();
    void burstGuard_data();
    void burstGuard();
};

// Each row lists the texts copied in order and the texts the parser should emit. A repeat of the
// last recognised text is dropped. A plain word in between does not count as a change, but an
// unrecognised address does, so the link after it is reported again.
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
    // The padded copy is emitted trimmed, as kLink, which makes the bare kLink after it a repeat.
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
    // An empty id is not enough. In the next row another key with a value is, and the row after
    // that shows key names are matched case-sensitively, so ID=7 is rejected.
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
    // The match is made on the text rather than on a parsed host. A bare shop domain is accepted,
    // and so is a shop name that only appears in another host's path.
    QTest::newRow("any character before the shop name")
        << QStringList{QStringLiteral("https://taobao.com/item.htm?id=5")}
        << QStringList{QStringLiteral("https://taobao.com/item.htm?id=5")};
    QTest::newRow("shop name in another host's path")
        << QStringList{QStringLiteral("https://example.com/go/x.tmall.com?mallstItemId=9")}
        << QStringList{QStringLiteral("https://example.com/go/x.tmall.com?mallstItemId=9")};
    QTest::newRow("not a shop") << QStringList{QStringLiteral("https://example.com/item.htm?id=5")}
                                << QStringList{};
    // A percent-encoded item address inside a query is not recognised. The next row is accepted
    // only because the outer query carries a literal id key.
    QTest::newRow("encoded inside another address's query")
        << QStringList{QStringLiteral("https://s.click.example.com/t?u=https%3A%2F%2F"
                                      "item.taobao.com%2Fitem.htm%3Fid%3D123")}
        << QStringList{};
    QTest::newRow("encoded inside, outer address has a key")
        << QStringList{QStringLiteral("https://s.click.example.com/t?u=https%3A%2F%2F"
                                      "item.taobao.com%2Fitem.htm&id=123")}
        << QStringList{QStringLiteral("https://s.click.example.com/t?u=https%3A%2F%2F"
                                      "item.taobao.com%2Fitem.htm&id=123")};
    QTest::newRow("short link twice") << QStringList{QStringLiteral("https://m.tb.cn/h.UeCfZSl"),
                                                     QStringLiteral("https://m.tb.cn/h.UeCfZSl")}
                                      << QStringList{QStringLiteral("https://m.tb.cn/h.UeCfZSl")};
    // A line break inside the text does not stop recognition, and the text is emitted whole, break
    // included.
    QTest::newRow("line break inside")
        << QStringList{QStringLiteral("https://item.taobao.com/\nitem.htm?id=5")}
        << QStringList{QStringLiteral("https://item.taobao.com/\nitem.htm?id=5")};
}

void TestClipboardParser::recognisesCopiedLinks()
{
    QFETCH(QStringList, copied);
    QFETCH(QStringList, expected);

    // Copied before the parser exists, so every row starts from the same clipboard content
    // whatever the previous row left behind.
    copy(QStringLiteral("start of the row"));
    ClipboardParser parser;
    QSignalSpy spy(&parser, &ClipboardParser::sl_ClipboardTextChanged);
    for (const QString &text : copied)
        copy(text);
    // The emitted texts are compared in the order they were reported.
    QCOMPARE(firstArguments(spy), expected);
}

void TestClipboardParser::recognisesShareTexts_data()
{
    QTest::addColumn<QString>("copied");
    // For share texts the expected value is the extracted key, not the whole text. For example, a
    // share text containing a short link yields only that link.
    QTest::addColumn<QString>("expected"); // empty: nothing

    const QString shortLink = QStringLiteral("https://e.tb.cn/h.Ab3dEf6hIj9kLmN?tk=Xy12Ab34Cd5");
    const QString password = QStringLiteral("￥AbCdEfGhIjK￥");
    const QString item = QStringLiteral("https://item.taobao.com/item.htm?id=623174277353");

    // The shop apps' share texts.
    QTest::newRow("current share text")
        << QStringLiteral("【淘宝】退货运费险 %1 CZ0016 「304不锈钢保温杯 大容量」\n"
                          "点击链接直接打开 或者 淘宝搜索直接打开")
               .arg(shortLink)
        << shortLink;
    // When a share text carries both a short link and a password, the short link is the key.
    QTest::newRow("older share text with short link and password")
        << QStringLiteral("【商品标题】http://m.tb.cn/h.3XYA5IW 点击链接，再选择浏览器打开；"
                          "或复制这段描述￥AbCdEfGhIjK￥后到淘宝")
        << "http://m.tb.cn/h.3XYA5IW";
    QTest::newRow("code and password before the short link")
        << "97¥ CZ3457 dSvD2AUtV8a¥ https://m.tb.cn/h.UeCfZSl 商品标题"
        << "https://m.tb.cn/h.UeCfZSl";
    QTest::newRow("short link alone") << "https://m.tb.cn/h.UeCfZSl"
                                      << "https://m.tb.cn/h.UeCfZSl";
    QTest::newRow("CRLF line ends")
        << "【淘宝】保温杯\r\nhttps://m.tb.cn/h.UeCfZSl\r\n点击链接直接打开\r\n"
        << "https://m.tb.cn/h.UeCfZSl";
    QTest::newRow("chat time-stamp before the label")
        << QStringLiteral("张三 2026/12/13 10:32:15\r\n【淘宝】退货运费险 %1 CZ0016").arg(shortLink)
        << shortLink;
    // Text under this other label yields nothing, even though it contains a short link.
    QTest::newRow("second-hand market share")
        << "【闲鱼】https://m.tb.cn/h.5Pq8Xyz?tk=AbCdEfGhIjK 「九成新 自行车」 点击链接直接打开"
        << "";
    // Here the password is the key, and the coupon address next to it is not.
    QTest::newRow("coupon share")
        << "【淘宝】领券立减20元 ￥Cp2x9QwE7rT￥ https://uland.taobao.com/coupon/edetail?e=x1 "
           "复制本条信息打开手机淘宝"
        << "￥Cp2x9QwE7rT￥";

    // Share passwords: a currency sign or an emoji next to them, or a share
    // code near them.
    QTest::newRow("password between yuan signs") << password << password;
    // Any of these surrounding signs or emoji yields the key written between full-width yuan
    // signs. For example, €AbCdEfGhIjK€ gives ￥AbCdEfGhIjK￥.
    QTest::newRow("password between euro signs") << "€AbCdEfGhIjK€" << password;
    QTest::newRow("password between lira signs") << "₤AbCdEfGhIjK₤" << password;
    QTest::newRow("password in brackets") << "(￥AbCdEfGhIjK￥)" << password;
    QTest::newRow("password between dollar signs") << "$AbCdEfGhIjK$" << password;
    QTest::newRow("password between emoji") << "👉AbCdEfGhIjK👈" << password;
    QTest::newRow("password after an emoji with its selector")
        << "☀️AbCdEfGhIjK 打开淘宝" << password;
    // A nearby share code in the CZ form also marks an unframed 11-character word as a password.
    // It is then normalised to the yuan form.
    QTest::newRow("password followed by a share code") << "0HshdpTt27g CZ3457"
                                                       << "￥0HshdpTt27g￥";
    QTest::newRow("share code before the password") << "CZ3457 0HshdpTt27g"
                                                    << "￥0HshdpTt27g￥";
    // The rows from here to the model-number row are rejected. These include slashes or spaces as
    // frames, a bare word, all-digit strings even when framed, and 13 characters instead of 11.
    QTest::newRow("password between slashes") << "/AbCdEfGhIjK//"
                                              << "";
    QTest::newRow("password between spaces") << "复制 AbCdEfGhIjK 打开"
                                             << "";
    QTest::newRow("bare 11-character word") << "AbCdEfGhIjK"
                                            << "";
    QTest::newRow("bare 12-digit number") << "623174277353"
                                          << "";
    QTest::newRow("number between yuan signs") << "￥623174277353￥"
                                               << "";
    QTest::newRow("13 characters between yuan signs") << "￥AbCdEfGhIjKlM￥"
                                                      << "";
    QTest::newRow("model number and serial number") << "型号 AB1234 序列号 XK2039481AB"
                                                    << "";

    // Item links inside other text, cut out.
    QTest::newRow("sentence with a link") << QStringLiteral("链接：%1，快去看看").arg(item) << item;
    QTest::newRow("link between tabs") << QStringLiteral("保温杯\t%1\t¥59").arg(item) << item;
    QTest::newRow("Markdown link") << QStringLiteral("[保温杯](%1)").arg(item) << item;
    QTest::newRow("Markdown link with the link as its text")
        << QStringLiteral("[%1](%1)").arg(item) << item;
    QTest::newRow("trailing full stop") << QStringLiteral("看这个 %1.").arg(item) << item;
    QTest::newRow("in corner brackets") << QStringLiteral("「%1」").arg(item) << item;
    // An address that is not an item page is skipped, and the later item link is returned.
    QTest::newRow("other address first, then the item")
        << QStringLiteral("见 https://example.com/a 和 %1").arg(item) << item;
    QTest::newRow("a link that is no item") << "看这个 https://www.taobao.com/ 首页"
                                            << "";

    // Item pages on the group's other hosts.
    QTest::newRow("Tmall Global") << "https://detail.tmall.hk/hk/item.htm?id=623174277353"
                                  << "https://detail.tmall.hk/hk/item.htm?id=623174277353";
    QTest::newRow("pharmacy") << "https://detail.liangxinyao.com/item.htm?id=623174277353"
                              << "https://detail.liangxinyao.com/item.htm?id=623174277353";
    QTest::newRow("travel shop in a sentence")
        << "机票 https://traveldetail.fliggy.com/item.htm?id=623174277353 很便宜"
        << "https://traveldetail.fliggy.com/item.htm?id=623174277353";
    QTest::newRow("world.taobao.com path form") << "https://world.taobao.com/item/623174277353.htm"
                                                << "https://world.taobao.com/item/623174277353.htm";
    QTest::newRow("Tmall Global without an item") << "https://detail.tmall.hk/hk/item.htm"
                                                  << "";
}

// One copied text each; the original rules come first and are unchanged
// (recognisesCopiedLinks).
void TestClipboardParser::recognisesShareTexts()
{
    QFETCH(QString, copied);
    QFETCH(QString, expected);
    copy(QStringLiteral("start of the row"));
    ClipboardParser parser;
    QSignalSpy spy(&parser, &ClipboardParser::sl_ClipboardTextChanged);
    copy(copied);
    // An empty expected value means no emission at all, not an emitted empty string.
    QCOMPARE(firstArguments(spy), expected.isEmpty() ? QStringList() : QStringList{expected});
    // The static recognisedKey must agree with what the signal carried, so callers can use it
    // without a parser.
    QCOMPARE(ClipboardParser::recognisedKey(copied), expected);
}

// Whatever is on the clipboard when the parser is built is never reported, even though it is a
// valid link. Only later copies are reported.
void TestClipboardParser::textOnClipboardAtStartIsNotExamined()
{
    copy(kLink);
    ClipboardParser parser;
    QSignalSpy spy(&parser, &ClipboardParser::sl_ClipboardTextChanged);
    // Gives any queued start-up handling a chance to run before checking that nothing was emitted.
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
    copy(kOtherLink);
    QCOMPARE(firstArguments(spy), QStringList{kOtherLink});
}

void TestClipboardParser::secretContentIsNeverRead()
{
    copy(QStringLiteral("start"));
    ClipboardParser parser;
    QSignalSpy spy(&parser, &ClipboardParser::sl_ClipboardTextChanged);

    auto *secret = new QMimeData;
    secret->setText(kLink);
    // A password-manager hint with the value "secret" keeps the text from being read and reported.
    secret->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    QGuiApplication::clipboard()->setMimeData(secret);
    QCOMPARE(spy.count(), 0);

    // The secret did not become the last text: the same link copied openly
    // counts as new.
    copy(kLink);
    QCOMPARE(firstArguments(spy), QStringList{kLink});

    auto *hinted = new QMimeData;
    hinted->setText(kOtherLink);
    // The same hint with any other value, here "public", does not hide the text, so it is reported
    // normally.
    hinted->setData(QStringLiteral("x-kde-passwordManagerHint"), "public");
    QGuiApplication::clipboard()->setMimeData(hinted);
    QCOMPARE(firstArguments(spy), (QStringList{kLink, kOtherLink}));
}

// Rows mix copies from the two sources, texts held at start and clock advances. One copy reported
// by both sources counts once. The same text counts again after 3 s, or when one source reports it
// twice.
void TestClipboardParser::bothClipboardsReportACopyOnce_data()
{
    // Steps: "qt TEXT" and "compositor TEXT" are copies as a source reports
    // them, "wait MS" lets time pass.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    const QString share = QStringLiteral("【淘宝】保温杯 ￥AbCdEfGhIjK￥ 打开淘宝");
    // The key comes from the static function, so the rows do not depend on its exact text.
    const QString key = ClipboardParser::recognisedKey(share);
    QTest::newRow("link from the compositor alone")
        << QStringList{"compositor " + kLink} << QStringList{kLink};
    QTest::newRow("link from both")
        << QStringList{"compositor " + kLink, "qt " + kLink} << QStringList{kLink};
    QTest::newRow("share text from both")
        << QStringList{"qt " + share, "compositor " + share} << QStringList{key};
    QTest::newRow("share text from both, 3 s apart")
        << QStringList{"qt " + share, "wait 3000", "compositor " + share} << QStringList{key, key};
    QTest::newRow("share text copied twice, seen by the compositor")
        << QStringList{"compositor " + share, "compositor " + share} << QStringList{key, key};
    QTest::newRow("two links, one from each")
        << QStringList{"qt " + kLink, "compositor " + kOtherLink} << QStringList{kLink, kOtherLink};
    // XWayland hands what the clipboard held at the start to X11 when an
    // X11 window first gets the focus, and Qt reports it as a copy.
    QTest::newRow("held at start, reported by Qt later")
        << QStringList{"held " + kLink, "wait 10000", "qt " + kLink} << QStringList{};
    // A held text is reported once it is copied again through the compositor, and Qt's report of
    // it right after that is a duplicate.
    QTest::newRow("held at start, copied again")
        << QStringList{"held " + kLink, "wait 10000", "compositor " + kLink, "qt " + kLink}
        << QStringList{kLink};
    // Another copy in between ends the suppression of the held text, so Qt's later report of the
    // held link is emitted.
    QTest::newRow("held at start, another copy first")
        << QStringList{"held " + kLink, "compositor " + kOtherLink, "wait 3000", "qt " + kLink}
        << QStringList{kOtherLink, kLink};
    QTest::newRow("held at start, another text from Qt")
        << QStringList{"held " + kLink, "qt " + kOtherLink} << QStringList{kOtherLink};
}

void TestClipboardParser::bothClipboardsReportACopyOnce()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    copy(QStringLiteral("start of the row"));
    // A fixed starting instant. Only the wait steps move it, so time gaps are exact.
    QDateTime now(QDate(2026, 12, 12), QTime(10, 0, 0));
    CompositorCopies compositor;
    ClipboardParser parser;
    // Captures now by reference, so each wait step changes what the parser reads.
    parser.setClock([&now] { return now; });
    parser.alsoWatch(&compositor);
    QSignalSpy spy(&parser, &ClipboardParser::sl_ClipboardTextChanged);
    for (const QString &step : std::as_const(steps)) {
        // Takes everything after the first space, so texts that contain spaces are passed whole.
        const QString argument = step.section(QLatin1Char(' '), 1);
        if (step.startsWith(QLatin1String("qt ")))
            copy(argument);
        else if (step.startsWith(QLatin1String("compositor ")))
            compositor.copy(argument);
        else if (step.startsWith(QLatin1String("held ")))
            compositor.holdAtStart(argument);
        else
            now = now.addMSecs(argument.toInt());
    }
    QCOMPARE(firstArguments(spy), expected);
}

void TestClipboardParser::burstGuard_data()
{
    // hundredthAfterMs is the injected time, measured from the first change, at which the
    // hundredth change arrives. A hundred changes within 5999 ms stop the listening, while 6000 ms
    // does not.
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
    CompositorCopies compositor;
    ClipboardParser parser;
    parser.setClock([&now] { return now; });
    parser.setDeafInterval(kDeafMs);
    parser.alsoWatch(&compositor);
    QSignalSpy spy(&parser, &ClipboardParser::sl_ClipboardTextChanged);

    const auto link = [](int n) {
        return QStringLiteral("https://item.taobao.com/item.htm?id=%1").arg(n);
    };
    for (int n = 1; n < 100; ++n) {
        // Spreads changes 1 to 99 evenly from 0 up to just below hundredthAfterMs. For example,
        // with 6000 change 50 lands at 6000*49/99 = 2969 ms. The product is taken in 64 bits
        // before dividing.
        now = start.addMSecs(qint64(hundredthAfterMs) * (n - 1) / 99);
        copy(QStringLiteral("word %1").arg(n));
    }
    now = start.addMSecs(hundredthAfterMs);
    // The hundredth change, placed exactly at hundredthAfterMs. It is examined whatever the rate,
    // so link 100 is always reported.
    copy(link(100));
    now = now.addMSecs(10);
    copy(link(101));
    // A compositor copy is ignored as well while the parser is deaf.
    compositor.copy(link(1001));

    // The hundredth change is still examined; the next ones, from either
    // clipboard, only when the hundred changes were spread over more than
    // five whole seconds.
    QStringList expected{link(100)};
    if (listensAfterwards)
        expected << link(101) << link(1001);
    QCOMPARE(firstArguments(spy), expected);
    if (listensAfterwards)
        return;

    // Deaf for the interval, then listening with a fresh count.
    QTest::qWait(kDeafMs + 100);
    now = now.addSecs(60);
    copy(link(102));
    compositor.copy(link(1002));
    expected << link(102) << link(1002);
    QCOMPARE(firstArguments(spy), expected);
    // These texts come at a single clock instant. Together with the two links just reported they
    // make a fresh count of 100, so link 202 arrives after a new flood.
    for (int n = 103; n < 201; ++n)
        copy(QStringLiteral("word %1").arg(n)); // 98 more: 100 with the two links
    copy(link(202));
    QCOMPARE(firstArguments(spy), expected); // a new flood: deaf again
    QTest::qWait(kDeafMs + 100);
    // Once the interval has passed again, the parser is listening, and link 203 is reported.
    copy(link(203));
    QCOMPARE(firstArguments(spy), expected << link(203));
}

QTEST_MAIN(TestClipboardParser)
#include "tst_clipboardparser.moc"
