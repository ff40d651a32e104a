// What the update dialog does with an offer on Linux: only a Debian package
// of a program that dpkg installed is downloaded, under a name that cannot
// lead out of its folder.

#include "DpkgDatabase.h"
#include "TestProfile.h"
#include "UpdatePlan.h"

#include <QCoreApplication>
#include <QFile>
#include <QtTest>

class TestUpdatePlan : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application object, so TestProfile::setUp runs
    // before anything else in the test.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void offer_data();
    void offer();
    void dpkgDatabaseSaysWhetherThisProgramIsInstalled_data();
    void dpkgDatabaseSaysWhetherThisProgramIsInstalled();
};

void TestUpdatePlan::offer_data()
{
    QTest::addColumn<QString>("offer");
    QTest::addColumn<bool>("installedByDpkg");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("fileName");
    // The expected file name is the URL's last path segment exactly as written, '~' and all.
    const QString package = QStringLiteral("rebato_1.0.0.2~deb13u1_amd64.deb");
    const auto download = int(UpdatePlan::Download);
    const auto page = int(UpdatePlan::OpenDownloadPage);
    const auto notFromPackage = int(UpdatePlan::NotFromPackage);
    QTest::newRow("package") << QStringLiteral("https://rebate.example.com/d/") + package << true
                             << download << package;
    // The query is not part of the file name: the plan keeps only the path's last segment.
    QTest::newRow("package with a query")
        << QStringLiteral("https://rebate.example.com/d/") + package + QStringLiteral("?from=1")
        << true << download << package;
    // A program that dpkg did not install gets NotFromPackage and no file name even for a valid
    // .deb, so the install check outranks the URL.
    QTest::newRow("package, build tree")
        << QStringLiteral("https://rebate.example.com/d/") + package << false << notFromPackage
        << QString();
    // Anything that is not a .deb opens the download page and downloads nothing.
    QTest::newRow("Windows installer")
        << QStringLiteral("https://rebate.example.com/setup.exe") << true << page << QString();
    QTest::newRow("no file name") << QStringLiteral("https://rebate.example.com/d/") << true << page
                                  << QString();
    // Decoded, this segment would lead out of the folder, so the plan must fall back to the
    // download page, not take it as a name.
    QTest::newRow("encoded slashes")
        << QStringLiteral("https://rebate.example.com/d/..%2F..%2F.deb") << true << page
        << QString();
    // A name starting with a dot is refused like one that leaves the folder.
    QTest::newRow("hidden file") << QStringLiteral("https://rebate.example.com/d/.rebato.deb")
                                 << true << page << QString();
    QTest::newRow("space in the name")
        << QStringLiteral("https://rebate.example.com/d/rebato%20new.deb") << true << page
        << QString();
}

void TestUpdatePlan::offer()
{
    QFETCH(QString, offer);
    QFETCH(bool, installedByDpkg);
    QFETCH(int, action);
    QFETCH(QString, fileName);
    // The action is compared as an int because the data column stores the enum that way.
    const UpdatePlan plan = UpdatePlan::forOffer(QUrl(offer), installedByDpkg);
    QCOMPARE(int(plan.action), action);
    QCOMPARE(plan.fileName, fileName);
}

void TestUpdatePlan::dpkgDatabaseSaysWhetherThisProgramIsInstalled_data()
{
    // An empty value removes the list, which stands for a package that is not installed.
    QTest::addColumn<QByteArray>("list"); // empty: no list at all
    QTest::addColumn<bool>("installed");
    // The test binary's own path, in the file system's encoding, which is what
    // runningFromDebianPackage looks up.
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    // The list starts with "/." as dpkg's lists do, and the program must match a whole line.
    QTest::newRow("listed") << QByteArray("/.\n/usr/bin/rebato\n" + program + "\n") << true;
    // A last entry without a newline must still count.
    QTest::newRow("listed last, no newline") << QByteArray("/.\n" + program) << true;
    QTest::newRow("another program listed") << QByteArray("/.\n/usr/bin/rebato\n") << false;
    QTest::newRow("the package not installed") << QByteArray() << false;
}

void TestUpdatePlan::dpkgDatabaseSaysWhetherThisProgramIsInstalled()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, installed);
    // The list must be written before runningFromDebianPackage reads it.
    QVERIFY(DpkgDatabase::setRebatoList(list));
    QCOMPARE(runningFromDebianPackage(), installed);
}

QTEST_MAIN(TestUpdatePlan)
#include "tst_updateplan.moc"
