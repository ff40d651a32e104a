/*
 * Tests SettingsStore, the singleton that keeps the options in an INI file under XDG_CONFIG_HOME,
 * and XdgAutoStart, which writes and reads a desktop autostart entry. Slots run in declaration
 * order against one profile prepared in initMain, so freshProfileHasDefaults must stay first. Most
 * checks write through the store and sync. They then read the raw file with onDisk or a separate
 * QSettings, comparing the store's view with what another reader sees. Other checks write the file
 * behind the store's back and see how it reads malformed values, and one runs a helper process
 * that sets a value and quits at once.
 */
#include "SettingsStore.h"
#include "TestProfile.h"
#include "XdgAutoStart.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT

public:
    // Runs before the application object exists, so the store is first created under the test
    // profile.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void freshProfileHasDefaults();
    void folderAndFileArePrivate();
    void roundTrip_data();
    void roundTrip();
    void accountKeepsNonAsciiPassword();
    void nonNumericModesReadAsZero_data();
    void nonNumericModesReadAsZero();
    void messageIntervalFromTheFile_data();
    void messageIntervalFromTheFile();
    void valueSetJustBeforeQuitIsOnDisk();
    void autoStartOnOffReadBack();
    void autoStartExecQuotesAwkwardPaths_data();
    void autoStartExecQuotesAwkwardPaths();
    void autoStartReadsEntries_data();
    void autoStartReadsEntries();

private:
    // The file as another program sees it.
    QVariant onDisk(const QString &key) const
    {
        // Returns the raw text after key= on the first matching line, ignoring groups; it gives an
        // invalid QVariant when the file is missing or the key is absent.
        QFile file(SettingsStore::instance()->filePath());
        if (!file.open(QIODevice::ReadOnly))
            return QVariant();
        const QString prefix = key + QLatin1Char('=');
        // The text is not parsed the way QSettings parses it, so a bool comes back as the literal
        // text stored, such as false.
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        }
        return QVariant();
    }
};

void TestSettingsStore::freshProfileHasDefaults()
{
    // Runs first: nothing has been written to this profile yet.
    SettingsStore *store = SettingsStore::instance();
    // Seeded with non-empty values, so the comparison proves that loadAccount clears them when
    // nothing is stored.
    QString user = QStringLiteral("x"), password = QStringLiteral("y");
    store->loadAccount(user, password);
    QCOMPARE(user, QString());
    QCOMPARE(password, QString());
    QCOMPARE(store->savePassword(), true);
    QCOMPARE(store->autoLogin(), true);
    QCOMPARE(store->autoStart(), false);
    QCOMPARE(store->windowTop(), false);
    QCOMPARE(store->autoHide(), false);
    QCOMPARE(store->closeMode(), 0);
    // Of the two modes, only CopyUrlMode defaults to nonzero.
    QCOMPARE(store->copyUrlMode(), 1);
    QCOMPARE(store->displayAndMoveSearchBt(), false);
    QCOMPARE(store->closeQuestion(), true);
    QCOMPARE(store->firstRun(), true);
    // Three hundred seconds is also the fallback for unusable values in
    // messageIntervalFromTheFile.
    QCOMPARE(store->messageIntervalSeconds(), 300);

    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/rebato");
    QCOMPARE(SettingsStore::folder(), folder);
    QCOMPARE(store->filePath(), folder + QStringLiteral("/settings.ini"));
}

void TestSettingsStore::folderAndFileArePrivate()
{
    SettingsStore *store = SettingsStore::instance();
    store->setFirstRun(false);
    // Syncing first makes sure the file exists before its permissions are read.
    store->sync();
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                              | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto file = QFile::permissions(store->filePath());
    QVERIFY((file & ownerOnly) == ownerOnly);
    // The file must have no group or other bits at all.
    QVERIFY(!(file & groupOrOther));
    // For the folder, only the absence of group and other bits is checked.
    QVERIFY(!(QFile::permissions(SettingsStore::folder()) & groupOrOther));
    QCOMPARE(onDisk(QStringLiteral("FirstRun")), QVariant(QStringLiteral("false")));
}

void TestSettingsStore::roundTrip_data()
{
    using Setter = void (*)(const QVariant &);
    using Getter = QVariant (*)();
    // Setter and getter travel through the table as void * and are cast back to the same
    // function-pointer types in roundTrip.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<void *>("set");
    QTest::addColumn<void *>("get");

    // Each row flips an option away from its default.
    const auto row = [](const char *key, QVariant value, const char *stored, Setter set,
                        Getter get) {
        QTest::newRow(key) << QString::fromLatin1(key) << value << QString::fromLatin1(stored)
                           << reinterpret_cast<void *>(set) << reinterpret_cast<void *>(get);
    };
// Each macro builds two captureless lambdas around the named accessors; having no capture, they
// convert to the Setter and Getter pointers that row takes.
#define BOOL_ROW(key, name, setter, value, text)                                                   \
    row(                                                                                           \
        key, value, text,                                                                          \
        [](const QVariant &v) { SettingsStore::instance()->setter(v.toBool()); },                  \
        []() { return QVariant(SettingsStore::instance()->name()); })
#define INT_ROW(key, name, setter, value, text)                                                    \
    row(                                                                                           \
        key, value, text, [](const QVariant &v) { SettingsStore::instance()->setter(v.toInt()); }, \
        []() { return QVariant(SettingsStore::instance()->name()); })
    BOOL_ROW("SavePassWord", savePassword, setSavePassword, false, "false");
    BOOL_ROW("AutoLogin", autoLogin, setAutoLogin, false, "false");
    BOOL_ROW("WindowTop", windowTop, setWindowTop, true, "true");
    BOOL_ROW("AutoHide", autoHide, setAutoHide, true, "true");
    INT_ROW("CloseMode", closeMode, setCloseMode, 1, "1");
    INT_ROW("CopyUrlMode", copyUrlMode, setCopyUrlMode, 2, "2");
    BOOL_ROW("DisplayAndMoveSearchBt", displayAndMoveSearchBt, setDisplayAndMoveSearchBt, true,
             "true");
    BOOL_ROW("CloseQuestion", closeQuestion, setCloseQuestion, false, "false");
    BOOL_ROW("FirstRun", firstRun, setFirstRun, false, "false");
    INT_ROW("MessageIntervalSeconds", messageIntervalSeconds, setMessageIntervalSeconds, 5, "5");
    INT_ROW("WebIdleExitSeconds", webIdleExitSeconds, setWebIdleExitSeconds, 0, "0");
#undef BOOL_ROW
#undef INT_ROW
}

void TestSettingsStore::roundTrip()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, stored);
    QFETCH(void *, set);
    QFETCH(void *, get);

    // Cast back to exactly the type it was stored from, so the call is well defined.
    reinterpret_cast<void (*)(const QVariant &)>(set)(value);
    SettingsStore::instance()->sync();
    QCOMPARE(onDisk(key), QVariant(stored));
    // The getter wraps a bool or an int, the same type as value, so QVariant comparison matches.
    QCOMPARE(reinterpret_cast<QVariant (*)()>(get)(), value);

    // A reader that starts from the file finds the same value.
    QSettings fresh(SettingsStore::instance()->filePath(), QSettings::IniFormat);
    // A separate QSettings over the same file must read the same text the store wrote.
    QCOMPARE(fresh.value(key).toString(), stored);
}

void TestSettingsStore::accountKeepsNonAsciiPassword()
{
    SettingsStore *store = SettingsStore::instance();
    const QString user = QStringLiteral("张三 user");
    // Mixes characters that are special in INI syntax with non-ASCII ones, so both escaping and
    // encoding must round-trip.
    const QString password = QStringLiteral("密码 p@ss=w&rd;#\"'\\ é");
    store->saveAccount(user, password);
    store->sync();

    QString readUser, readPassword;
    store->loadAccount(readUser, readPassword);
    QCOMPARE(readUser, user);
    QCOMPARE(readPassword, password);

    QSettings fromFile(store->filePath(), QSettings::IniFormat);
    // Account values are read back as plain text by a separate QSettings under the keys ID and
    // PassWord.
    QCOMPARE(fromFile.value(QStringLiteral("ID")).toString(), user);
    QCOMPARE(fromFile.value(QStringLiteral("PassWord")).toString(), password);
}

void TestSettingsStore::nonNumericModesReadAsZero_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("CloseMode letters") << "CloseMode"
                                       << "tray";
    QTest::newRow("CopyUrlMode letters") << "CopyUrlMode"
                                         << "popup";
    QTest::newRow("CopyUrlMode empty") << "CopyUrlMode"
                                       << "";
}

void TestSettingsStore::nonNumericModesReadAsZero()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    SettingsStore *store = SettingsStore::instance();
    // The temporary QSettings writes its value and is destroyed at the end of the statement, which
    // flushes it to the file before the store reads it.
    QSettings(store->filePath(), QSettings::IniFormat).setValue(key, text);
    const int read = key == QLatin1String("CloseMode") ? store->closeMode() : store->copyUrlMode();
    // Text that is not a number reads as 0, even for CopyUrlMode, whose default is 1.
    QCOMPARE(read, 0);
}

void TestSettingsStore::messageIntervalFromTheFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");
    QTest::newRow("two minutes") << "120" << 120;
    QTest::newRow("one second") << "1" << 1;
    // Zero, negative, non-numeric and empty text all fall back to 300; only positive values are
    // taken as they are.
    QTest::newRow("zero") << "0" << 300;
    QTest::newRow("negative") << "-5" << 300;
    QTest::newRow("words") << "often" << 300;
    QTest::newRow("empty") << "" << 300;
}

void TestSettingsStore::messageIntervalFromTheFile()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    SettingsStore *store = SettingsStore::instance();
    QSettings(store->filePath(), QSettings::IniFormat)
        .setValue(QStringLiteral("MessageIntervalSeconds"), text);
    QCOMPARE(store->messageIntervalSeconds(), seconds);
}

void TestSettingsStore::valueSetJustBeforeQuitIsOnDisk()
{
    // The child sets CloseMode and quits in the same turn of its event loop.
    QProcess child;
    // SETTINGS_QUIT_CHILD names the helper program, which takes the CloseMode value as its only
    // argument.
    child.start(QStringLiteral(SETTINGS_QUIT_CHILD), {QStringLiteral("1")});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(onDisk(QStringLiteral("CloseMode")), QVariant(QStringLiteral("1")));

    // Setting 0 in a second run shows the write is not a leftover from the first, and it also
    // returns CloseMode to its default for later tests.
    child.start(QStringLiteral(SETTINGS_QUIT_CHILD), {QStringLiteral("0")});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(onDisk(QStringLiteral("CloseMode")), QVariant(QStringLiteral("0")));
}

void TestSettingsStore::autoStartOnOffReadBack()
{
    SettingsStore *store = SettingsStore::instance();
    const QString entry =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/rebato.desktop");

    store->setAutoStart(true);
    QVERIFY(store->autoStart());
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString on = QString::fromUtf8(file.readAll());
    file.close();
    QVERIFY(on.startsWith(QLatin1String("[Desktop Entry]\n")));
    QVERIFY(on.contains(QLatin1String("\nType=Application\n")));
    // Exec holds the running executable's path in double quotes.
    QVERIFY(on.contains(
        QStringLiteral("\nExec=\"%1\"\n").arg(QCoreApplication::applicationFilePath())));
    QVERIFY(on.contains(QLatin1String("\nHidden=false\n")));
    // It waits for the desktop's panel, where its tray icon goes.
    QVERIFY(on.contains(QLatin1String("\nX-GNOME-Autostart-Delay=")));
    QVERIFY(on.contains(QLatin1String("\nX-KDE-autostart-after=panel\n")));
    QVERIFY(on.contains(QLatin1String("\nX-LXQt-Need-Tray=true\n")));
    QVERIFY(on.contains(QLatin1String("\nIcon=/")));

    // Switching off keeps the file and its Exec line but marks it Hidden=true.
    store->setAutoStart(false);
    QVERIFY(!store->autoStart());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString off = QString::fromUtf8(file.readAll());
    QVERIFY(off.contains(QLatin1String("\nHidden=true\n")));
    QVERIFY(off.contains(QLatin1String("\nExec=\"")));

    // Switching on again after the file was hidden must read back as enabled.
    store->setAutoStart(true);
    QVERIFY(store->autoStart());
}

void TestSettingsStore::autoStartExecQuotesAwkwardPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/opt/rebato/rebato"
                           << "\"/opt/rebato/rebato\"";
    QTest::newRow("spaces") << "/home/a b/My Apps/rebato"
                            << "\"/home/a b/My Apps/rebato\"";
    // Quote, dollar and backquote each get two backslashes in front: x"$y`z becomes x\\"\\$y\\`z.
    QTest::newRow("quote, dollar, backquote") << "/opt/x\"$y`z/rebato"
                                              << "\"/opt/x\\\\\"\\\\$y\\\\`z/rebato\"";
    // A single backslash becomes four.
    QTest::newRow("backslash") << "/opt/a\\b/rebato"
                               << "\"/opt/a\\\\\\\\b/rebato\"";
    // A percent sign is doubled: 100% becomes 100%%.
    QTest::newRow("percent") << "/opt/100%/rebato"
                             << "\"/opt/100%%/rebato\"";
    QTest::newRow("non-ASCII") << QStringLiteral("/home/张三/rebato")
                               << QStringLiteral("\"/home/张三/rebato\"");
}

void TestSettingsStore::autoStartExecQuotesAwkwardPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(XdgAutoStart::execValue(path), exec);

    // Written under the test root, so it does not replace the store's own entry.
    const QString entry = TestProfile::root() + QStringLiteral("/quoted/rebato.desktop");
    XdgAutoStart autoStart(entry, path, QStringLiteral("/opt/rebato/rebato.png"));
    autoStart.setEnabled(true);
    QVERIFY(autoStart.isEnabled());
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The Exec line in the file must hold exactly the value execValue produced.
    QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("\nExec=") + exec + '\n'));
}

void TestSettingsStore::autoStartReadsEntries_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("enabled");
    const QByteArray head = "[Desktop Entry]\nType=Application\n";
    // A null QByteArray means no file is written, and a missing entry reads as disabled.
    QTest::newRow("no entry") << QByteArray() << false;
    QTest::newRow("enabled") << head + "Exec=\"/opt/rebato\"\n" << true;
    QTest::newRow("hidden") << head + "Exec=\"/opt/rebato\"\nHidden=true\n" << false;
    QTest::newRow("empty Exec") << head + "Exec=\nHidden=false\n" << false;
    QTest::newRow("no Exec") << head + "Hidden=false\n" << false;
    // A desktop-specific enabled key set to false disables the entry even with a valid Exec.
    QTest::newRow("switched off in GNOME")
        << head + "Exec=/opt/rebato\nX-GNOME-Autostart-enabled=false\n"
        << false;
    // Only keys in the [Desktop Entry] group count; a Hidden in another group is ignored.
    QTest::newRow("Hidden of another group ignored")
        << head + "Exec=/opt/rebato\n[Desktop Action x]\nHidden=true\n"
        << true;
    // Comment lines, blank lines and spaces around = are accepted.
    QTest::newRow("comments and blanks") << "# written by hand\n\n" + head + "Exec = /opt/rebato\n"
                                         << true;
}

void TestSettingsStore::autoStartReadsEntries()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, enabled);
    const QString entry = TestProfile::root() + QStringLiteral("/read/rebato.desktop");
    QDir().mkpath(QFileInfo(entry).absolutePath());
    // Removing the file first gives every row a clean start, including the row that writes
    // nothing.
    QFile::remove(entry);
    if (!content.isNull()) {
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QCOMPARE(XdgAutoStart(entry, QStringLiteral("/opt/rebato"), QString()).isEnabled(), enabled);
}

// No GUI application is needed, since these tests use no pixmaps or widgets.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
