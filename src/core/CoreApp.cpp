#include "CoreApp.h"

#include "AddressBarReader.h"
#include "CheckUpdateDialog.h"
#include "ClientMessages.h"
#include "ClipboardParser.h"
#include "CoreLog.h"
#include "DesktopNotification.h"
#include "MessageMgr.h"
#include "RequesterWindow.h"
#include "SMessageBox.h"
#include "ServiceHost.h"
#include "SettingDlg.h"
#include "SettingsStore.h"
#include "SkinPath.h"
#include "StatisticsAddress.h"
#include "Timing.h"
#include "TrayIcon.h"
#include "UserDataFields.h"
#include "WebService.h"
#include "WebSideLink.h"
#include "WebSideLoginPages.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>

namespace {

enum CopyUrlMode
{
    FillSearchBox = 0,
    PopUp = 1
};

} // namespace

CoreApp::CoreApp(WebSideLink *webSide, QObject *parent)
    : QObject(parent)
    , m_webSide(webSide)
    , m_clipboardParser(new ClipboardParser(this))
    , m_messageMgr(std::make_unique<MessageMgr>())
    , m_loginPages(new WebSideLoginPages(webSide, this))
{
    createTrayIcon();

    // Every web side starts from the core's state: the user, the settings
    // (read again after the hello, so that a change saved while it started
    // is not missed) and the latest search-box link. Messages are handled
    // from the event loop, never inside the link's own reading, because
    // some of them open dialogs with event loops of their own.
    m_webSide->setGreeting([this] {
        QList<IpcMessage> greeting{{ClientMessage::ToWeb::kUser, UserDataFields::toFields(m_user)},
                                   {ClientMessage::ToWeb::kSettingsChanged, {}},
                                   trayShown(m_tray->isShown())};
        if (!m_searchBoxLink.isEmpty())
            greeting.append(searchBoxFill(m_searchBoxLink, false));
        return greeting;
    });
    connect(m_webSide, &WebSideLink::received, this, &CoreApp::onWebMessage, Qt::QueuedConnection);
    connect(m_webSide, &WebSideLink::ended, this, &CoreApp::onWebSideEnded);
    connect(m_webSide, &WebSideLink::unavailable, this, &CoreApp::showWebSideUnavailable);
    connect(m_loginPages, &LoginPages::registered, this, &CoreApp::logInRegistered);

    connect(m_clipboardParser, &ClipboardParser::sl_ClipboardTextChanged, this,
            &CoreApp::onLinkCopied);
    m_messageMgr->setIntervals(SettingsStore::instance()->messageIntervalSeconds() * 1000,
                               MessageMgr::kPopupIntervalMs);

    scheduleAutoLogin();
    sendFirstStartStatistics();
}

CoreApp::~CoreApp() = default;

void CoreApp::watchCompositorClipboard(DataControlClipboard *source)
{
    m_clipboardParser->alsoWatch(source);
}

void CoreApp::createTrayIcon()
{
    m_tray = new TrayIcon(this);
    connect(m_tray, &TrayIcon::activated, this,
            [this] { m_tray->setUserCentreEnabled(!m_userCentreOpen); });
    connect(m_tray, &TrayIcon::openMainWindow, this, &CoreApp::showMainWindow);
    connect(m_tray, &TrayIcon::openUserCentre, this, [this] { openUserCentre(false); });
    connect(m_tray, &TrayIcon::changeUser, this, &CoreApp::changeUser);
    connect(m_tray, &TrayIcon::quit, this, &CoreApp::quit);
    connect(m_tray, &TrayIcon::shownChanged, this, [this](bool shown) {
        if (m_settingDlg)
            m_settingDlg->setTrayShown(shown);
        if (m_webSide->isReady())
            m_webSide->send(trayShown(shown));
    });
}

IpcMessage CoreApp::trayShown(bool shown)
{
    return {ClientMessage::ToWeb::kTrayShown, {{QStringLiteral("shown"), shown}}};
}

// Without a tray a closed main window leaves nothing on screen: the user is
// told once that the client goes on, and how to open it again.
void CoreApp::tellGoingOnWithoutTray()
{
    SettingsStore *store = SettingsStore::instance();
    if (m_tray->isShown() || store->noTrayNoticeShown())
        return;
    DesktopNotification::show(tr("瑞返宝仍在后台运行"),
                              tr("复制的商品链接仍会显示返利信息。要打开主面板，"
                                 "请从应用程序菜单再次启动瑞返宝。"));
    store->setNoTrayNoticeShown(true);
}

void CoreApp::showMainWindow()
{
    m_webSide->send(ClientMessage::ToWeb::kShowMainWindow);
}

void CoreApp::tellWebSide(const QString &type, const QJsonObject &fields)
{
    if (m_webSide->isReady())
        m_webSide->send(type, fields);
}

void CoreApp::onWebMessage(const IpcMessage &message)
{
    using namespace ClientMessage;
    const QString &type = message.type;
    const auto flag = [&message](const char *name) {
        return message.fields.value(QLatin1String(name)).toBool();
    };
    if (m_loginPages->take(message))
        return;
    // A dialog opened for the request comes above the window that asked.
    m_request = message.fields;
    if (type == ToCore::kLoginRequested) {
        login();
    } else if (type == ToCore::kUserCentreRequested) {
        openUserCentre(flag("personalTab"));
    } else if (type == ToCore::kUserCentreShown) {
        m_userCentreOpen = flag("open");
        m_tray->setUserCentreEnabled(!m_userCentreOpen);
    } else if (type == ToCore::kUserCentreQuit) {
        loggedOut();
        login();
    } else if (type == ToCore::kAccountBound) {
        takeBoundAccount(UserDataFields::fromFields(message.fields));
    } else if (type == ToCore::kChangeUserRequested) {
        changeUser();
    } else if (type == ToCore::kSettingsRequested) {
        openSettings();
    } else if (type == ToCore::kUpdateCheckRequested) {
        checkForUpdate();
    } else if (type == ToCore::kQuitClientRequested) {
        quit();
    } else if (type == ToCore::kClosedToBackground) {
        tellGoingOnWithoutTray();
    } else {
        qCWarning(lcCore) << "The web side sent an unknown message:" << type;
    }
    m_request = {};
}

// A web side that crashed or was killed takes its windows along: the main
// window comes back if it was on screen, the login's pages count as closed.
void CoreApp::onWebSideEnded(bool expected)
{
    m_userCentreOpen = false;
    m_loginPages->webSideEnded();
    if (!expected && m_webSide->windowsVisible()) {
        qCInfo(lcCore) << "The web side ended with its windows on screen: starting it again";
        showMainWindow();
    }
}

IpcMessage CoreApp::searchBoxFill(const QString &link, bool moveButton)
{
    return {ClientMessage::ToWeb::kFillSearchBox,
            {{QStringLiteral("link"), link}, {QStringLiteral("moveButton"), moveButton}}};
}

void CoreApp::showWebSideUnavailable(const QString &why)
{
    // Nothing waits for the web side any more: the login's pages count as
    // closed, so the login dialog is usable again.
    m_userCentreOpen = false;
    m_loginPages->webSideEnded();
    if (!m_unavailableBox) {
        m_unavailableBox = new SMessageBox;
        m_unavailableBox->setAttribute(Qt::WA_DeleteOnClose);
        m_unavailableBox->setTitle(tr("无法显示页面"));
        m_unavailableBox->setIcon(
            QPixmap(skinFile(QStringLiteral("sysmessagebox_warningFile.png"))));
        m_unavailableBox->setText(tr("瑞返宝的页面组件（rebato-web）无法启动，窗口打不开。"
                                     "瑞返宝仍在运行，复制的链接仍会被识别。\n\n"
                                     "请重新安装瑞返宝，然后重新启动它。\n原因：%1\n"
                                     "详细信息见日志（在终端中运行 rebato 可以看到）。")
                                      .arg(why));
    }
    m_unavailableBox->show();
    m_unavailableBox->raise();
    m_unavailableBox->activateWindow();
}

void CoreApp::onLinkCopied(const QString &link)
{
    Timing::mark("link recognised");
    SettingsStore *store = SettingsStore::instance();
    switch (store->copyUrlMode()) {
    case FillSearchBox:
        // A link that shows nothing is kept for the next main window and
        // starts no web side; one that brings the window up goes at once.
        if (store->displayAndMoveSearchBt()) {
            m_searchBoxLink.clear();
            m_webSide->send(searchBoxFill(link, true));
        } else {
            m_searchBoxLink = link;
            if (m_webSide->isReady())
                m_webSide->send(searchBoxFill(link, false));
        }
        break;
    case PopUp:
        // The web side starts during the delay. Each link keeps its own
        // timer, so two links copied in quick succession are both shown,
        // the later one last.
        m_webSide->start();
        QTimer::singleShot(kLinkPopupDelayMs, this, [this, link] {
            m_webSide->send(ClientMessage::ToWeb::kShowLink, {{QStringLiteral("link"), link}});
        });
        break;
    default: break;
    }
}

// Settings the web side wrote (the close question's answer) are read first.
void CoreApp::openSettings()
{
    if (!m_settingDlg) {
        m_settingDlg = std::make_unique<SettingDlg>();
        connect(m_settingDlg.get(), &SettingDlg::sl_settings_changed, this,
                [this] { tellWebSide(ClientMessage::ToWeb::kSettingsChanged); });
    }
    SettingsStore::instance()->sync();
    RequesterWindow::placeAbove(m_settingDlg.get(), m_request);
    m_settingDlg->setApplyEnabled(false);
    m_settingDlg->setTrayShown(m_tray->isShown());
    m_settingDlg->loadSettings();
    m_settingDlg->show();
    m_settingDlg->raise();
    m_settingDlg->activateWindow();
}

void CoreApp::checkForUpdate()
{
    auto *dialog = new CheckUpdateDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    RequesterWindow::placeAbove(dialog, m_request);
    dialog->show();
    dialog->st_checkUpdate();
}

void CoreApp::quit()
{
    emit quitting();
    m_tray->remove(); // leaves the tray at once
    QCoreApplication::quit();
}

void CoreApp::logForegroundBrowserAddress()
{
    const std::optional<std::wstring> address = readForegroundBrowserAddress();
    if (address && !address->empty())
        qDebug() << QString::fromStdWString(*address);
}

// Once per profile, the service learns that the client was installed.
void CoreApp::sendFirstStartStatistics()
{
    SettingsStore *store = SettingsStore::instance();
    if (!store->firstRun())
        return;
    const std::optional<QString> address = StatisticsAddress::ofThisMachine();
    if (!address)
        return; // nothing to report yet: a later start sends it
    WebService::instance()->visitUrl(ServiceUrl::statistics(*address));
    store->setFirstRun(false);
}
