#include "ClipboardParser.h"
#include "DataControlClipboard.h"
#include "OfferReader.h"
#include "SpyTexts.h"
#include "TestProfile.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QString kLink = QStringLiteral("https://item.taobao.com/item.htm?id=520813250866");
const QString kOtherLink = QStringLiteral("https://detail.tmall.com/item.htm?id=42");
const QString kShareText =
    QStringLiteral("【淘宝】%1 「304不锈钢保温杯」\n点击链接直接打开 或者 淘宝搜索直接打开")
        .arg(QStringLiteral("https://e.tb.cn/h.Ab3dEf6hIj9kLmN?tk=Xy12Ab34Cd5"));
const QString kHint = QStringLiteral("x-kde-passwordManagerHint");
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");

// wl-copy sets the clipboard and serves it from the background.
void wlCopy(const QString &text)
{
    QCOMPARE(QProcess::execute(QStringLiteral("wl-copy"), {text}), 0);
}

// datacontrol_copier, beside the test, and what it said so far.
class Copier
{
public:
    explicit Copier(const QStringList &offered)
    {
        m_process.start(QCoreApplication::applicationDirPath()
                            + QStringLiteral("/datacontrol_copier"),
                        offered);
    }
    ~Copier()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Runs the event loop meanwhile: the clipboard being tested lives there.
    bool waitForLine(const QByteArray &line)
    {
        return QTest::qWaitFor(
            [&] {
                m_output += m_process.readAllStandardOutput();
                return m_output.split('\n').contains(line);
            },
            5000);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

// The compositor's clipboard, read through data control from a headless
// sway (run-on-wayland-desktop) with no window and no focus, into the same
// recogniser as Qt's clipboard; and the program wired to it.
class TestWaylandDesktop : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void connectsOnlyWhereDataControlIsOffered();
    void copiesReachTheRecogniser_data();
    void copiesReachTheRecogniser();
    void heldBeforeTheStartIsNoCopy();
    void programNoticesCopiesWithoutAWindow();
};

void TestWaylandDesktop::connectsOnlyWhereDataControlIsOffered()
{
    QVERIFY(DataControlClipboard::connectToCompositor());

    const QByteArray compositor = qgetenv("WAYLAND_DISPLAY");
    qputenv("WAYLAND_DISPLAY", TestProfile::root().toUtf8() + "/no-compositor-here");
    QVERIFY(!DataControlClipboard::connectToCompositor());
    qunsetenv("WAYLAND_DISPLAY");
    QVERIFY(!DataControlClipboard::connectToCompositor());
    qputenv("WAYLAND_DISPLAY", compositor);
}

void TestWaylandDesktop::copiesReachTheRecogniser_data()
{
    QTest::addColumn<QStringList>("offered"); // TYPE VALUE ... for datacontrol_copier
    QTest::addColumn<QString>("wlCopied");    // else a text copied by wl-copy
    QTest::addColumn<QString>("expected");    // empty: nothing

    QTest::newRow("item link by wl-copy") << QStringList() << kLink << kLink;
    QTest::newRow("share text by wl-copy")
        << QStringList() << kShareText << ClipboardParser::recognisedKey(kShareText);
    QTest::newRow("link as UTF8_STRING only")
        << QStringList{QStringLiteral("UTF8_STRING"), kLink} << QString() << kLink;
    QTest::newRow("link marked secret")
        << QStringList{kUtf8Text, kLink, kHint, QStringLiteral("secret")} << QString() << QString();
    QTest::newRow("link with another hint")
        << QStringList{kUtf8Text, kLink, kHint, QStringLiteral("public")} << QString() << kLink;
    QTest::newRow("hint that never comes")
        << QStringList{kUtf8Text, kLink, kHint, QStringLiteral("@hang")} << QString() << QString();
    QTest::newRow("text that never comes")
        << QStringList{kUtf8Text, QStringLiteral("@hang")} << QString() << QString();
    QTest::newRow("no text offered")
        << QStringList{QStringLiteral("image/png"), kLink} << QString() << QString();
}

void TestWaylandDesktop::copiesReachTheRecogniser()
{
    QFETCH(QStringList, offered);
    QFETCH(QString, wlCopied);
    QFETCH(QString, expected);

    std::unique_ptr<DataControlClipboard> compositorClipboard =
        DataControlClipboard::connectToCompositor();
    QVERIFY(compositorClipboard);
    ClipboardParser parser;
    parser.alsoWatch(compositorClipboard.get());
    compositorClipboard->start();
    QSignalSpy spy(&parser, &ClipboardParser::sl_ClipboardTextChanged);

    std::unique_ptr<Copier> copier;
    if (offered.isEmpty()) {
        wlCopy(wlCopied);
    } else {
        copier = std::make_unique<Copier>(offered);
        QVERIFY(copier->waitForLine("ready"));
    }

    if (!expected.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(firstArguments(spy), QStringList{expected}, 5000);
    } else {
        // Everything that could be read has been, and whatever hangs has
        // run out of time.
        for (qsizetype i = 0; i + 1 < offered.size(); i += 2) {
            const QString &type = offered.at(i);
            if (offered.at(i + 1) != QLatin1String("@hang") && type != QLatin1String("image/png"))
                QVERIFY2(copier->waitForLine("sent " + type.toUtf8()), qPrintable(type));
        }
        QTest::qWait(offered.contains(QLatin1String("@hang")) ? OfferReader::kTimeoutMs + 500
                                                              : 500);
        QCOMPARE(firstArguments(spy), QStringList());
    }

    // The next copy is noticed whatever happened to this one.
    wlCopy(kOtherLink);
    QTRY_COMPARE_WITH_TIMEOUT(firstArguments(spy).value(spy.size() - 1), kOtherLink, 5000);
}

// A link copied before the client started is what the clipboard holds, not
// a copy: it is told apart (for Qt's clipboard, which may report it later
// through XWayland) and never reported as copied; the next copy is.
void TestWaylandDesktop::heldBeforeTheStartIsNoCopy()
{
    wlCopy(kLink);
    std::unique_ptr<DataControlClipboard> compositorClipboard =
        DataControlClipboard::connectToCompositor();
    QVERIFY(compositorClipboard);
    QSignalSpy copied(compositorClipboard.get(), &DataControlClipboard::textCopied);
    QSignalSpy held(compositorClipboard.get(), &DataControlClipboard::textHeldAtStart);
    compositorClipboard->start();
    QTRY_COMPARE_WITH_TIMEOUT(held.size(), 1, 5000);
    QCOMPARE(held.first().at(0).toString(), kLink);

    wlCopy(kOtherLink);
    QTRY_COMPARE_WITH_TIMEOUT(copied.size(), 1, 5000);
    QCOMPARE(copied.first().at(0).toString(), kOtherLink);
    QCOMPARE(held.size(), 1);
}

void TestWaylandDesktop::programNoticesCopiesWithoutAWindow()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("rebato.timing.debug=true"));
    // Nothing answers there: the pages wait, the clipboard does not.
    environment.insert(QStringLiteral("REBATO_SERVICE_HOST"), QStringLiteral("127.0.0.1:9"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(REBATO_PROGRAM), {});
    QVERIFY(program.waitForStarted());

    QByteArray log;
    const auto logHas = [&](const char *text) {
        log += program.readAll();
        return log.contains(text);
    };
    QTRY_VERIFY_WITH_TIMEOUT(logHas("main window shown"), 30000);
    // The core sets itself up once the web side's main window showed.
    QTRY_VERIFY2_WITH_TIMEOUT(logHas("through the compositor's data control"), log.constData(),
                              10000);
    // Its window is on the offscreen platform: only the compositor's
    // clipboard can tell it of this copy.
    wlCopy(kLink);
    QTRY_VERIFY_WITH_TIMEOUT(logHas("popup shown"), 10000);
    QVERIFY(logHas("link recognised"));

    program.terminate();
    QVERIFY(program.waitForFinished(15000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
}

QTEST_MAIN(TestWaylandDesktop)
#include "tst_waylanddesktop.moc"
