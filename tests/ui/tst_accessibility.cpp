/*
 * Builds each of the client's top-level windows from a data table, shows it and checks its title.
 * It then asks QAccessible for the name of every button, line edit, combo box and spin box inside,
 * and the row fails with the object names of the unnamed ones. A test HTTP server started once in
 * initTestCase stands in for the service. Its address is put into REBATO_SERVICE_HOST before any
 * window is built.
 */
#include "CheckUpdateDialog.h"
#include "FCloseQuestionDlg.h"
#include "LoginDlg.h"
#include "LoginPages.h"
#include "MainWindow.h"
#include "MessagePopup.h"
#include "MessagePopupEx.h"
#include "OtherLoginDlg.h"
#include "SMessageBox.h"
#include "SettingDlg.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "UserCenterDlg.h"
#include "WebRegsiter.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Only these four widget kinds count; labels and containers may stay unnamed. qobject_cast also
// matches subclasses, so check boxes, radio buttons and tool buttons count as buttons.
bool isInteractive(QWidget *widget)
{
    return qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
           || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget);
}

// The interactive widgets of the window that a screen reader would announce
// without a name, by object name.
QStringList unnamed(QWidget *window)
{
    QStringList found;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!isInteractive(widget))
            continue;
        // A name that is empty or only whitespace counts the same as having no accessible
        // interface. A widget that also lacks an object name appears as an empty entry in the
        // list.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            found << widget->objectName();
    }
    return found;
}

} // namespace

// Every window the client shows, walked through QAccessible as a screen
// reader sees it.
class TestAccessibility : public QObject
{
    Q_OBJECT

public:
    // QTest calls initMain before QApplication exists, so the environment the profile sets is in
    // place for every window.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void initTestCase();
    void everyControlHasAName_data();
    void everyControlHasAName();

private:
    std::unique_ptr<TestHttpServer> m_server;
};

void TestAccessibility::initTestCase()
{
    // Kept for the whole run and never given routes. The windows only need an address to point at.
    m_server = std::make_unique<TestHttpServer>();
    qputenv("REBATO_SERVICE_HOST", m_server->hostAndPort().toLatin1());
}

void TestAccessibility::everyControlHasAName_data()
{
    using Make = std::function<QWidget *()>;
    // Each row holds a factory rather than a widget, so a window is built only when its row runs,
    // inside the test function.
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("title");
    QTest::newRow("main window") << Make([] { return new MainWindow; }) << "瑞返宝";
    QTest::newRow("login") << Make([] { return new LoginDlg; }) << "登录 - 瑞返宝";
    QTest::newRow("other account")
        << Make([] { return new OtherLoginDlg(nullptr, LoginPages::QQ); }) << "第三方登录 - 瑞返宝";
    QTest::newRow("registration") << Make([] { return new WebRegsiter; }) << "新用户注册 - 瑞返宝";
    QTest::newRow("user centre") << Make([] { return new UserCenterDlg; }) << "个人中心 - 瑞返宝";
    QTest::newRow("settings") << Make([] { return new SettingDlg; }) << "设置 - 瑞返宝";
    QTest::newRow("update") << Make([] { return new CheckUpdateDialog; }) << "软件更新 - 瑞返宝";
    QTest::newRow("close question")
        << Make([] { return new FCloseQuestionDlg(true); }) << "退出 - 瑞返宝";
    QTest::newRow("message box") << Make([] { return new SMessageBox; }) << "提示 - 瑞返宝";
    QTest::newRow("link popup") << Make([] { return new MessagePopup; })
                                << "复制链接成功,去购物拿返利 - 瑞返宝";
    QTest::newRow("message popup")
        << Make([] { return new MessagePopupEx; }) << "消息提醒 - 瑞返宝";
}

void TestAccessibility::everyControlHasAName()
{
    QFETCH(std::function<QWidget *()>, make);
    QFETCH(QString, title);
    // The unique_ptr deletes the window at the end of the row, also when a QCOMPARE returns early.
    std::unique_ptr<QWidget> window(make());
    window->show();
    QCOMPARE(window->windowTitle(), title);
    const QStringList missing = unnamed(window.get());
    // The failure message joins the object names found, for example "okBtn, cancelBtn" for two
    // unnamed buttons.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
