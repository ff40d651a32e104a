#include "CheckUpdateDialog.h"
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
#include <QtTest>

#include <memory>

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

private:
    QPointer<CheckUpdateDialog> open();
    QString label() const { return m_dialog->findChild<QLabel *>(QStringLiteral("label"))->text(); }
    HttpResponse installerResponse(int delayMs = 0) const;
    // The update reply names this path on the server as the installer.
    void offerInstallerAt(const QString &path);
    // Opens the dialog; returns once the installer download has started.
    void startSlowDownload(int delayMs);

    std::unique_ptr<TestHttpServer> m_server;
    QPointer<CheckUpdateDialog> m_dialog;
    UrlCatcher m_opened{{QStringLiteral("file")}};
    const QByteArray m_installer = QByteArray("MZ installer ").repeated(20000);
};

void TestUpdateDlg::init()
{
    m_server = std::make_unique<TestHttpServer>();
    qputenv("REBATO_SERVICE_HOST", m_server->hostAndPort().toLatin1());
    QFile::remove(CheckUpdateDialog::installerPath());
    m_opened.urls.clear();
}

void TestUpdateDlg::cleanup()
{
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
    m_server->setRoute(
        QStringLiteral("/update.html"),
        HttpResponse::text("{\"installPack\":\"" + m_server->url(path).toLatin1() + "\"}",
                           "application/json"));
}

void TestUpdateDlg::startSlowDownload(int delayMs)
{
    offerInstallerAt(QStringLiteral("/setup.exe"));
    m_server->setRoute(QStringLiteral("/setup.exe"), installerResponse(delayMs));
    open();
    QTRY_COMPARE(m_server->requests().size(), 2);
}

void TestUpdateDlg::upToDate_data()
{
    QTest::addColumn<QByteArray>("reply");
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
    QCOMPARE(label(), QStringLiteral("正在下载..."));
    QTRY_COMPARE(label(), QStringLiteral("已经是最新版本！"));
    QVERIFY(m_dialog->findChild<QProgressBar *>()->isHidden());
    QVERIFY(m_dialog->findChild<QPushButton *>(QStringLiteral("installBtn"))->isHidden());
    QCOMPARE(m_server->requests().first().target, QByteArray("/update.html?version=1_0_0_1"));
}

void TestUpdateDlg::redirectThenInstaller()
{
    QDir().mkpath(SettingsStore::folder());
    QFile old(CheckUpdateDialog::installerPath());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older installer");
    old.close();

    offerInstallerAt(QStringLiteral("/latest"));
    m_server->setRoute(QStringLiteral("/latest"), HttpResponse::redirect("/files/setup-2.exe"));
    m_server->setRoute(QStringLiteral("/files/setup-2.exe"), installerResponse());
    open();
    QTRY_COMPARE(label(), QStringLiteral("下载完成。"));
    QVERIFY(!m_dialog->findChild<QPushButton *>(QStringLiteral("installBtn"))->isHidden());
    QFile saved(CheckUpdateDialog::installerPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), m_installer);
    QCOMPARE(m_dialog->findChild<QProgressBar *>()->value(), int(m_installer.size()));
}

void TestUpdateDlg::otherRequestsDoNotMoveTheBar()
{
    m_server->setRoute(QStringLiteral("/update.html"),
                       HttpResponse::text("{}", "application/json"));
    open();
    auto *bar = m_dialog->findChild<QProgressBar *>();
    emit WebService::instance()->sl_downloadProgress(0xFFFFFF00u, 50, 100);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->maximum(), 100);
}

void TestUpdateDlg::cancelWhileDownloadingSavesNothing()
{
    startSlowDownload(400);
    QTest::mouseClick(m_dialog->findChild<QPushButton *>(QStringLiteral("cancelBtn")),
                      Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_dialog.isNull());
    QTest::qWait(700); // past the server's answer
    QVERIFY(!QFile::exists(CheckUpdateDialog::installerPath()));
}

// The download ends while the cancelled dialog waits for its deletion (as
// inside a nested event loop): nothing is saved and nothing shows again.
void TestUpdateDlg::replyAfterCancelBeforeDeletionIsIgnored()
{
    startSlowDownload(300);
    bool downloadEnded = false;
    bool shownAgain = true;
    QTimer::singleShot(0, m_dialog, [&] {
        QTest::mouseClick(m_dialog->findChild<QPushButton *>(QStringLiteral("cancelBtn")),
                          Qt::LeftButton);
        // An event loop deeper than the one that asked for the deletion.
        QSignalSpy finished(WebService::instance(), &WebService::downloadFileFinished);
        downloadEnded = finished.wait(5000);
        shownAgain = m_dialog && m_dialog->isVisible();
    });
    QTRY_VERIFY(m_dialog.isNull());
    QVERIFY(downloadEnded);
    QVERIFY(!shownAgain);
    QVERIFY(!QFile::exists(CheckUpdateDialog::installerPath()));
}

// Minimising the dialog, or showing the desktop, hides it without the
// user's asking to stop.
void TestUpdateDlg::minimisedDialogKeepsDownloading()
{
    startSlowDownload(300);
    m_dialog->showMinimized();
    QVERIFY(!m_dialog->isVisible() || m_dialog->isMinimized());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_dialog.isNull());
    QTRY_COMPARE(label(), QStringLiteral("下载完成。"));
    QFile saved(CheckUpdateDialog::installerPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), m_installer);
    QVERIFY(m_dialog->isVisible());
}

void TestUpdateDlg::unwritableFolderShowsTheProblem()
{
    // A folder where the installer should go: nothing can be written there.
    QVERIFY(QDir().mkpath(CheckUpdateDialog::installerPath()));
    offerInstallerAt(QStringLiteral("/setup.exe"));
    m_server->setRoute(QStringLiteral("/setup.exe"), installerResponse());
    open();
    QTRY_COMPARE(label(), QStringLiteral("下载遇到问题，请稍后重试。"));
    QVERIFY(m_dialog->findChild<QProgressBar *>()->isHidden());
    QVERIFY(m_dialog->findChild<QPushButton *>(QStringLiteral("installBtn"))->isHidden());
    QVERIFY(QDir().rmdir(CheckUpdateDialog::installerPath()));
}

void TestUpdateDlg::redirectionLoopEnds()
{
    offerInstallerAt(QStringLiteral("/loop"));
    m_server->setRoute(QStringLiteral("/loop"), HttpResponse::redirect("/loop"));
    open();
    // The update request, the first download and ten redirections.
    QTRY_COMPARE(m_server->requests().size(), 1 + 1 + CheckUpdateDialog::kMaxRedirections);
    QTest::qWait(300);
    QCOMPARE(m_server->requests().size(), 1 + 1 + CheckUpdateDialog::kMaxRedirections);
    QCOMPARE(label(), QStringLiteral("正在下载..."));
}

void TestUpdateDlg::installHandsTheFileToTheDesktop()
{
    offerInstallerAt(QStringLiteral("/setup.exe"));
    m_server->setRoute(QStringLiteral("/setup.exe"), installerResponse());
    open();
    QTRY_COMPARE(label(), QStringLiteral("下载完成。"));
    QTest::mouseClick(m_dialog->findChild<QPushButton *>(QStringLiteral("installBtn")),
                      Qt::LeftButton);
    QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(CheckUpdateDialog::installerPath())});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_dialog.isNull());
}

QTEST_MAIN(TestUpdateDlg)
#include "tst_updatedlg.moc"
