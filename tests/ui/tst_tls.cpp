// The service reached over https (a service host with a scheme) against the
// reference service with a certificate made for the test: the login request
// and the pages go over TLS; a certificate nobody trusts fails like a lost
// connection, with no second try over plain http.

#include "BrowserTestUtil.h"
#include "LoginDlg.h"
#include "RunningDevService.h"
#include "ServiceHost.h"
#include "ServicePaths.h"
#include "SettingsStore.h"
#include "TestCertificates.h"
#include "TestProfile.h"
#include "WebAxWidget.h"
#include "WebService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using BrowserTestUtil::evaluate;
using BrowserTestUtil::waitUntil;

namespace {

constexpr int kPageMs = 20000;

void startLogin(LoginDlg &dialog, const QString &user, const QString &password)
{
    dialog.findChild<QLineEdit *>(QStringLiteral("ID_lineEdit"))->setText(user);
    dialog.findChild<QLineEdit *>(QStringLiteral("passWord_lineEdit"))->setText(password);
    dialog.findChild<QPushButton *>(QStringLiteral("btn_login"))->click();
}

} // namespace

class TestTls : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loginOverHttps();
    void pageOverHttps();
    void untrustedCertificateFailsTheLogin();
    void untrustedCertificateShowsNoPage();

private:
    TestCertificates m_certificates;
    std::unique_ptr<RunningDevService> m_service;
};

void TestTls::initTestCase()
{
    QVERIFY2(m_certificates.make(), qPrintable(m_certificates.error()));
    // As on a system that trusts the authority: before the web engine
    // starts, which reads the database once.
    m_certificates.trustInQt();
    QVERIFY2(m_certificates.trustInWebEngine(), qPrintable(m_certificates.error()));
}

void TestTls::init()
{
    SettingsStore *store = SettingsStore::instance();
    store->saveAccount(QString(), QString());
    store->setAutoLogin(false);
}

void TestTls::cleanup()
{
    m_service.reset();
    qunsetenv("REBATO_SERVICE_HOST");
}

void TestTls::loginOverHttps()
{
    m_service = std::make_unique<RunningDevService>(m_certificates.serverCertificate(),
                                                    m_certificates.serverKey());
    QVERIFY(m_service->isListening());
    QVERIFY(ServiceHost::origin().startsWith(QLatin1String("https://127.0.0.1:")));

    LoginDlg dialog;
    QTimer::singleShot(
        0, &dialog, [&] { startLogin(dialog, QStringLiteral("demo"), QStringLiteral("demo123")); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    const UserData data = dialog.userData();
    QCOMPARE(data.username, QStringLiteral("demo"));
    QVERIFY(!data.token.isEmpty());
    QCOMPARE(m_service->requestsTo(QStringLiteral("/client/login.html")), 1);
    // The avatar address the service gave is on https too, and came.
    QVERIFY(!data.pixmap.isNull());
}

void TestTls::pageOverHttps()
{
    m_service = std::make_unique<RunningDevService>(m_certificates.serverCertificate(),
                                                    m_certificates.serverKey());
    QVERIFY(m_service->isListening());
    WebAxWidget view;
    QSignalSpy complete(&view, &WebAxWidget::DocumentComplete);
    view.dynamicCall("Navigate(const QString&)", ServiceHost::url(ServicePath::kHome));
    QVERIFY(waitUntil([&] { return !complete.isEmpty(); }, kPageMs));
    QCOMPARE(evaluate(view, QStringLiteral("location.protocol")).toString(),
             QStringLiteral("https:"));
    QVERIFY(!evaluate(view, QStringLiteral("document.body.innerText")).toString().isEmpty());
    QCOMPARE(m_service->requestsTo(ServicePath::kHome), 1);
}

void TestTls::untrustedCertificateFailsTheLogin()
{
    m_service = std::make_unique<RunningDevService>(m_certificates.strangerCertificate(),
                                                    m_certificates.strangerKey());
    QVERIFY(m_service->isListening());
    QSignalSpy unreachable(WebService::instance(), &WebService::requestUnreachable);
    QSignalSpy finished(WebService::instance(), &WebService::getUserInfoFinished);

    LoginDlg dialog;
    dialog.show();
    startLogin(dialog, QStringLiteral("demo"), QStringLiteral("demo123"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(1).toBool(), false);
    // As a lost connection: reported unreachable, the dialog open and
    // enabled for another try, and nothing reached the service.
    QCOMPARE(unreachable.size(), 1);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.isEnabled());
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(m_service->log(), QStringList());
}

void TestTls::untrustedCertificateShowsNoPage()
{
    m_service = std::make_unique<RunningDevService>(m_certificates.strangerCertificate(),
                                                    m_certificates.strangerKey());
    QVERIFY(m_service->isListening());
    WebAxWidget view;
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.dynamicCall("Navigate(const QString&)", ServiceHost::url(ServicePath::kHome));
    QVERIFY(waitUntil([&] { return !loaded.isEmpty(); }, kPageMs));
    QCOMPARE(loaded.first().at(0).toBool(), false);
    QCOMPARE(m_service->log(), QStringList());
}

QTEST_MAIN(TestTls)
#include "tst_tls.moc"
