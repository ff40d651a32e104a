/*
 * Tests CheckUpdateDialog against a scripted TestHttpServer that plays the service. Each test
 * routes /update.html to a JSON reply naming an installer address, opens the dialog, and checks
 * four things: the label, the progress bar, the install button and the saved file. It also checks
 * the URLs caught by m_opened. init points the client at the server through REBATO_SERVICE_HOST,
 * removes any installer left behind, and lists the running program as installed by dpkg, so a
 * package offer is downloaded unless a test changes that. Delayed routes keep a download in flight
 * while a test cancels, minimises or nests an event loop.
 */
#include "CheckUpdateDialog.h"
#include "DpkgDatabase.h"
#include "RunningDevService.h"
#include "SettingsStore.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "TitleBar.h"
#include "UrlCatcher.h"
#include "WebService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocumentFragment>
#include <QtTest>

#include <memory>

namespace {

// The newer version the test service offers: a Debian package.
const QString kPackage = QStringLiteral("rebato_1.0.0.2~deb12u1_amd64.deb");
// Path of the offer on the server; the saved copy is named after kPackage whatever path or
// redirect served it.
const QString kPackagePath = QStringLiteral("/download/") + kPackage;

} // namespace

class TestUpdateDlg : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void cleanup();

    void upToDate_data();
    void upToDate();
    void redirectThenInstaller();
    void otherRequestsDoNotMoveTheBar();
    void cancelWhileDownloadingSavesNothing();
    void replyAfterCancelBeforeDeletionIsIgnored();
    void minimisedDialogKeepsDownloading();
    void unwritableFolderShowsTheProblem();
    void redirectionLoopEnds();
    void installHandsTheFileToTheDesktop();
    void packageOfTheReferenceServiceGoesToTheInstaller();
    void offerThisSystemCannotInstallIsNotDownloaded_data();
    void offerThisSystemCannotInstallIsNotDownloaded();

private:
    // Makes the test's dpkg database list this program as a file of the
    // installed package, or not.
    static void setInstalledByDpkg(bool installed);
    // The dialog's save location for kPackage; init deletes it so each test starts with no
    // installer on disk.
    static QString installerPath() { return CheckUpdateDialog::installerPath(kPackage); }

    // m_dialog is a QPointer, so it turns null once the dialog deletes itself; the cancel and
    // install tests check exactly that.
    QPointer<CheckUpdateDialog> open();
    QString label() const { return m_dialog->findChild<QLabel *>(QStringLiteral("label"))->text(); }
    HttpResponse installerResponse(int delayMs = 0) const;
    // The update reply names this path on the server as the installer.
    void offerInstallerAt(const QString &path);
    // Opens the dialog; returns once the installer download has started.
    void startSlowDownload(int delayMs);

    std::unique_ptr<TestHttpServer> m_server;
    QPointer<CheckUpdateDialog> m_dialog;
    // File URLs catch the installer handed to the desktop, http ones the download page.
    UrlCatcher m_opened{{QStringLiteral("file"), QStringLiteral("http")}};
    // 13 bytes repeated 20000 times gives 260,000 bytes, the value the progress bar must reach
    // when a download completes.
    const QByteArray m_installer = QByteArray("MZ installer ").repeated(20000);
};

void TestUpdateDlg::init()
{
    m_server = std::make_unique<TestHttpServer>();
    // Set before any dialog is made, so every request of the test goes to this server.
    qputenv("REBATO_SERVICE_HOST", m_server->hostAndPort().toLatin1());
    QFile::remove(installerPath());
    m_opened.urls.clear();
    setInstalledByDpkg(true);
}

void TestUpdateDlg::setInstalledByDpkg(bool installed)
{
    // The package's listing always has these paths; only when installed is the test binary's own
    // path appended, so the program appears among the package's files.
    QByteArray list("/.\n/usr\n/usr/bin\n/usr/bin/rebato\n");
    if (installed)
        list += QFile::encodeName(QCoreApplication::applicationFilePath()) + '\n';
    QVERIFY(DpkgDatabase::setRebatoList(list));
}

void TestUpdateDlg::cleanup()
{
    // Deleting through a null QPointer does nothing, which covers tests where the dialog already
    // deleted itself.
    delete m_dialog;
    m_server.reset();
}

QPointer<CheckUpdateDialog> TestUpdateDlg::open()
{
    m_dialog = new CheckUpdateDialog;
    m_dialog->show();
    m_dialog->st_checkUpdate();
    return m_dialog;
}

HttpResponse TestUpdateDlg::installerResponse(int delayMs) const
{
    HttpResponse response = HttpResponse::text(m_installer, "application/octet-stream");
    response.delayMs = delayMs;
    return response;
}

void TestUpdateDlg::offerInstallerAt(const QString &path)
{
    // The offer carries the full server URL of path, so the dialog downloads from this same
    // server.
    m_server->setRoute(
        QStringLiteral("/update.html"),
        HttpResponse::text("{\"installPack\":\"" + m_server->url(path).toLatin1() + "\"}",
                           "application/json"));
}

void TestUpdateDlg::startSlowDownload(int delayMs)
{
    offerInstallerAt(kPackagePath);
    m_server->setRoute(kPackagePath, installerResponse(delayMs));
    open();
    // Two requests, the update check then the installer, mean the download has started; the
    // delayed reply keeps it open.
    QTRY_COMPARE(m_server->requests().size(), 2);
}

void TestUpdateDlg::upToDate_data()
{
    QTest::addColumn<QByteArray>("reply");
    // Each of these replies offers nothing usable, and each must end as up to date.
    QTest::newRow("empty object") << QByteArray("{}");
    QTest::newRow("not JSON") << QByteArray("<html>maintenance</html>");
    QTest::newRow("empty address") << QByteArray("{\"installPack\":\"\"}");
}

void TestUpdateDlg::upToDate()
{
    QFETCH(QByteArray, reply);
    m_server->setRoute(QStringLiteral("/update.html"),
                       HttpResponse::text(reply, "application/json"));
    open();
    QCOMPARE(m_dialog->findChild<TitleBar *>()->text(), QStringLiteral("软件更新"));
    // Right after opening, before the reply arrives, the label already reads as downloading.
    QCOMPARE(label(), QStringLiteral("正在下载..."));
    QTRY_COMPARE(label(), QStringLiteral("已经是最新版本！"));
    QVERIFY(m_dialog->findChild<QProgressBar *>()->isHidden());
    QVERIFY(m_dialog->findChild<QPushButton *>(QStringLiteral("installBtn"))->isHidden());
    QCOMPARE(m_server->requests().first().target, QByteArray("/update.html?version=1_0_0_1"));
}

void TestUpdateDlg::redirectThenInstaller()
{
    // An older file at the save path must be replaced whole: the read-back below must equal
    // m_installer exactly.
    QDir().mkpath(SettingsStore::folder());
    QFile old(installerPath());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older installer");
    old.close();

    // Saved under the name of the address offered, not of the mirror's.
    offerInstallerAt(kPackagePath);
    // The offered path redirects to a mirror path, yet the file is still saved under kPackage.
    m_server->setRoute(kPackagePath, HttpResponse::redirect("/files/3f9a2c"));
    m_server->setRoute(QStringLiteral("/files/3f9a2c"), installerResponse());
    open();
    QTRY_COMPARE(label(), QStringLiteral("下载完成。"));
    QVERIFY(!m_dialog->findChild<QPushButton *>(QStringLiteral("installBtn"))->isHidden());
    QFile saved(installerPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), m_installer);
    // The bar ends at the full byte count, 260,000.
    QCOMPARE(m_dialog->findChild<QProgressBar *>()->value(), int(m_installer.size()));
}

void TestUpdateDlg::otherRequestsDoNotMoveTheBar()
{
    m_server->setRoute(QStringLiteral("/update.html"),
                       HttpResponse::text("{}", "application/json"));
    open();
    auto *bar = m_dialog->findChild<QProgressBar *>();
    // Progress for a download id the dialog did not start must leave the bar at 0 of 100.
    emit WebService::instance()->sl_downloadProgress(0xFFFFFF00u, 50, 100);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->maximum(), 100);
}

void TestUpdateDlg::cancelWhileDownloadingSavesNothing()
{
    startSlowDownload(400);
    QTest::mouseClick(m_dialog->findChild<QPushButton *>(QStringLiteral("cancelBtn")),
                      Qt::LeftButton);
    // Cancel schedules the dialog's deletion; flushing deferred deletes makes it happen now, so
    // the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_dialog.isNull());
    // 700 ms is well past the 400 ms delay, so any late reply would have been written by now.
    QTest::qWait(700); // past the server's answer
    QVERIFY(!QFile::exists(installerPath()));
}

// The download ends while the cancelled dialog waits for its deletion (as
// inside a nested event loop): nothing is saved and nothing shows again.
void TestUpdateDlg::replyAfterCancelBeforeDeletionIsIgnored()
{
    startSlowDownload(300);
    bool downloadEnded = false;
    // Starts true so that a lambda that never ran fails the check.
    bool shownAgain = true;
    // The lambda waits in QSignalSpy::wait, a loop nested inside the one that ran it. Qt does not
    // run a deferred delete from such a deeper loop, so the cancelled dialog stays alive while the
    // download finishes.
    QTimer::singleShot(0, m_dialog, [&] {
        QTest::mouseClick(m_dialog->findChild<QPushButton *>(QStringLiteral("cancelBtn")),
                          Qt::LeftButton);
        // An event loop deeper than the one that asked for the deletion.
        QSignalSpy finished(WebService::instance(), &WebService::downloadFileFinished);
        downloadEnded = finished.wait(5000);
        shownAgain = m_dialog && m_dialog->isVisible();
    });
    // Once the lambda returns, the outer loop runs the pending deletion.
    QTRY_VERIFY(m_dialog.isNull());
    QVERIFY(downloadEnded);
    QVERIFY(!shownAgain);
    QVERIFY(!QFile::exists(installerPath()));
}

// Minimising the dialog, or showing the desktop, hides it without the
// user's asking to stop.
void TestUpdateDlg::minimisedDialogKeepsDownloading()
{
    startSlowDownload(300);
    m_dialog->showMinimized();
    // Either state is accepted, since the window system may hide the dialog rather than report it
    // minimised.
    QVERIFY(!m_dialog->isVisible() || m_dialog->isMinimized());
    // Flushing proves minimising queued no deletion: the dialog must still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_dialog.isNull());
    QTRY_COMPARE(label(), QStringLiteral("下载完成。"));
    QFile saved(installerPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), m_installer);
    // The finished download shows the dialog again.
    QVERIFY(m_dialog->isVisible());
}

void TestUpdateDlg::unwritableFolderShowsTheProblem()
{
    // A folder where the installer should go: nothing can be written there.
    QVERIFY(QDir().mkpath(installerPath()));
    offerInstallerAt(kPackagePath);
    m_server->setRoute(kPackagePath, installerResponse());
    open();
    QTRY_COMPARE(label(), QStringLiteral("下载遇到问题，请稍后重试。"));
    QVERIFY(m_dialog->findChild<QProgressBar *>()->isHidden());
    QVERIFY(m_dialog->findChild<QPushButton *>(QStringLiteral("installBtn"))->isHidden());
    QVERIFY(QDir().rmdir(installerPath()));
}

void TestUpdateDlg::redirectionLoopEnds()
{
    offerInstallerAt(kPackagePath);
    // The path redirects to itself. The dialog follows at most kMaxRedirections, so with ten the
    // server sees 1 + 1 + 10 = 12 requests. The 300 ms wait confirms no thirteenth, and the label
    // stays on downloading.
    m_server->setRoute(kPackagePath, HttpResponse::redirect(kPackagePath.toLatin1()));
    open();
    // The update request, the first download and ten redirections.
    QTRY_COMPARE(m_server->requests().size(), 1 + 1 + CheckUpdateDialog::kMaxRedirections);
    QTest::qWait(300);
    QCOMPARE(m_server->requests().size(), 1 + 1 + CheckUpdateDialog::kMaxRedirections);
    QCOMPARE(label(), QStringLiteral("正在下载..."));
}

void TestUpdateDlg::installHandsTheFileToTheDesktop()
{
    offerInstallerAt(kPackagePath);
    m_server->setRoute(kPackagePath, installerResponse());
    open();
    QTRY_COMPARE(label(), QStringLiteral("下载完成。"));
    QTest::mouseClick(m_dialog->findChild<QPushButton *>(QStringLiteral("installBtn")),
                      Qt::LeftButton);
    QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(installerPath())});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_dialog.isNull());
}

// The reference service offering a package it was given: downloaded
// through its redirect-free address, saved under its name, handed on.
void TestUpdateDlg::packageOfTheReferenceServiceGoesToTheInstaller()
{
    // A package built into the test profile that the reference service is given to offer.
    const QString built = TestProfile::root() + QStringLiteral("/built/") + kPackage;
    QVERIFY(QDir().mkpath(TestProfile::root() + QStringLiteral("/built")));
    QFile file(built);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(m_installer);
    file.close();
    DevService::Options options;
    options.package = built;
    RunningDevService service(options);
    QVERIFY(service.isListening());
    open();
    QTRY_COMPARE(label(), QStringLiteral("下载完成。"));
    QFile saved(installerPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), m_installer);
    QTest::mouseClick(m_dialog->findChild<QPushButton *>(QStringLiteral("installBtn")),
                      Qt::LeftButton);
    QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(installerPath())});
    // One request under /download/: the package came without a redirect.
    QCOMPARE(service.requestsTo(QStringLiteral("/download/")), 1);
}

void TestUpdateDlg::offerThisSystemCannotInstallIsNotDownloaded_data()
{
    QTest::addColumn<QString>("offer");
    QTest::addColumn<bool>("installedByDpkg");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pageOpened");
    // A Windows installer opens the download page in the browser at once. A package offered to a
    // program not listed by dpkg opens nothing, and the label carries a link instead.
    QTest::newRow("Windows installer")
        << QStringLiteral("/download/rebato_setup.exe") << true
        << QStringLiteral("发现新版本，已在浏览器中打开下载页面。") << true;
    QTest::newRow("package, program from a build tree")
        << kPackagePath << false
        << QStringLiteral("发现新版本。此程序不是从软件包安装的，请从下载页面获取。") << false;
}

// Nothing is downloaded: the user is sent to the service's download page,
// at once or by a link in the dialog.
void TestUpdateDlg::offerThisSystemCannotInstallIsNotDownloaded()
{
    QFETCH(QString, offer);
    QFETCH(bool, installedByDpkg);
    QFETCH(QString, text);
    QFETCH(bool, pageOpened);
    setInstalledByDpkg(installedByDpkg);
    offerInstallerAt(offer);
    m_server->setRoute(offer, installerResponse());
    open();
    auto *shown = m_dialog->findChild<QLabel *>(QStringLiteral("label"));
    // The label holds rich text, so its plain text is compared.
    QTRY_COMPARE(QTextDocumentFragment::fromHtml(shown->text()).toPlainText(), text);
    QTest::qWait(300);
    // Only the update request reached the server, although the offer's route would have answered.
    QCOMPARE(m_server->requests().size(), 1);
    // The offer's last path segment, slash included, appended to the settings folder: no such file
    // was written.
    QVERIFY(!QFile::exists(SettingsStore::folder() + offer.mid(offer.lastIndexOf(u'/'))));
    QVERIFY(m_dialog->findChild<QProgressBar *>()->isHidden());
    QVERIFY(m_dialog->findChild<QPushButton *>(QStringLiteral("installBtn"))->isHidden());
    const QUrl downloadPage(m_server->url(QStringLiteral("/download.html")));
    QCOMPARE(m_opened.urls, pageOpened ? QList<QUrl>{downloadPage} : QList<QUrl>{});
    if (!pageOpened) {
        // The link in the dialog leads there.
        QVERIFY(shown->openExternalLinks());
        QVERIFY(shown->text().contains(QStringLiteral("href=\"%1\"").arg(downloadPage.toString())));
    }
}

QTEST_MAIN(TestUpdateDlg)
#include "tst_updatedlg.moc"
