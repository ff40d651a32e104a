#include "WebApp.h"

#include "ClientMessages.h"
#include "CoreLink.h"
#include "LoginPageWindows.h"
#include "MainWindow.h"
#include "MessagePopup.h"
#include "SettingsStore.h"
#include "UserDataFields.h"
#include "WebLog.h"

#include <QApplication>
#include <QSize>
#include <QWindow>

WebApp::WebApp(CoreLink *core, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_loginPages(new LoginPageWindows(this))
{
    using namespace ClientMessage;
    // The link delivers from the event loop, never inside its reading:
    // some messages open dialogs with event loops of their own.
    connect(m_core, &CoreLink::received, this, &WebApp::onCoreMessage);

    connect(m_loginPages, &LoginPages::providerReply, this, [this](const QString &reply) {
        m_core->send(ToCore::kProviderReply, {{"reply", reply}});
    });
    connect(m_loginPages, &LoginPages::providerClosed, this, [this](bool answered) {
        m_core->send(ToCore::kProviderClosed, {{"answered", answered}});
    });
    connect(m_loginPages, &LoginPages::registered, this,
            [this](const QString &user, const QString &password) {
                m_core->send(ToCore::kRegistered, {{"user", user}, {"password", password}});
            });
    connect(m_loginPages, &LoginPages::registrationClosed, this,
            [this] { m_core->send(ToCore::kRegistrationClosed); });
}

WebApp::~WebApp()
{
    delete m_linkPopup.data();
}

MessagePopup *WebApp::linkPopup() const
{
    return m_linkPopup && !m_linkPopup->isHidden() ? m_linkPopup.data() : nullptr;
}

MainWindow *WebApp::ensureMainWindow()
{
    if (m_mainWindow)
        return m_mainWindow.get();
    using namespace ClientMessage;
    m_mainWindow = std::make_unique<MainWindow>();
    MainWindow *window = m_mainWindow.get();
    if (!m_user.username.isEmpty())
        window->setUser(m_user);
    if (!m_searchBoxLink.isEmpty())
        window->fillSearchBox(std::exchange(m_searchBoxLink, {}), false);
    window->setTrayShown(m_trayShown);
    // Requests for a window of the core name the window that asked.
    const auto ask = [this](QLatin1String type) {
        return [this, type] { m_core->send(type, requesterFields()); };
    };
    connect(window, &MainWindow::loginRequested, this, ask(ToCore::kLoginRequested));
    connect(window, &MainWindow::changeUserRequested, this, ask(ToCore::kChangeUserRequested));
    connect(window, &MainWindow::settingsRequested, this, ask(ToCore::kSettingsRequested));
    connect(window, &MainWindow::updateCheckRequested, this, ask(ToCore::kUpdateCheckRequested));
    connect(window, &MainWindow::quitRequested, this,
            [this] { m_core->send(ToCore::kQuitClientRequested); });
    connect(window, &MainWindow::closedToBackground, this,
            [this] { m_core->send(ToCore::kClosedToBackground); });
    connect(window, &MainWindow::userCentreQuit, this, ask(ToCore::kUserCentreQuit));
    connect(window, &MainWindow::userCentreRequested, this, [this](bool personalTab) {
        QJsonObject fields = requesterFields();
        fields.insert(QStringLiteral("personalTab"), personalTab);
        m_core->send(ToCore::kUserCentreRequested, fields);
    });
    connect(window, &MainWindow::userCentreShown, this, [this](bool open) {
        m_core->send(ToCore::kUserCentreShown, {{"open", open}});
    });
    connect(window, &MainWindow::accountBound, this, [this](const UserData &user) {
        m_user = user;
        m_core->send(ToCore::kAccountBound, UserDataFields::toFields(user));
    });
    return window;
}

// A link that shows nothing makes no main window: the one made later gets
// it.
void WebApp::fillSearchBox(const QString &link, bool moveButton)
{
    if (!m_mainWindow && !moveButton) {
        m_searchBoxLink = link;
        return;
    }
    m_searchBoxLink.clear();
    ensureMainWindow()->fillSearchBox(link, moveButton);
}

// The active window of this side (the main window or one of its dialogs),
// else the main window; only X11 lets the core use its id.
QJsonObject WebApp::requesterFields() const
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    const QWidget *requester = QApplication::activeWindow();
    if (!requester)
        requester = m_mainWindow.get();
    if (!requester || !requester->windowHandle())
        return {};
    return {{QStringLiteral("window"), QString::number(requester->winId())}};
}

void WebApp::showMainWindow()
{
    ensureMainWindow()->bringToFront();
}

void WebApp::onCoreMessage(const IpcMessage &message)
{
    using namespace ClientMessage;
    const QString &type = message.type;
    const auto field = [&message](const char *name) {
        return message.fields.value(QLatin1String(name));
    };
    if (type == ToWeb::kUser) {
        takeUser(UserDataFields::fromFields(message.fields));
    } else if (type == ToWeb::kShowMainWindow) {
        showMainWindow();
    } else if (type == ToWeb::kShowLink) {
        showLink(field("link").toString());
    } else if (type == ToWeb::kFillSearchBox) {
        fillSearchBox(field("link").toString(), field("moveButton").toBool());
    } else if (type == ToWeb::kShowUserCentre) {
        closeOtherWindows();
        ensureMainWindow()->openUserCentre(field("personalTab").toBool());
    } else if (type == ToWeb::kShowProviderLogin) {
        m_loginPages->openProviderLogin(field("provider").toInt(),
                                        QSize(field("width").toInt(), field("height").toInt()),
                                        nullptr);
    } else if (type == ToWeb::kShowRegistration) {
        m_loginPages->openRegistration(nullptr);
    } else if (type == ToWeb::kCloseOtherWindows) {
        closeOtherWindows();
    } else if (type == ToWeb::kSettingsChanged) {
        SettingsStore::instance()->sync();
    } else if (type == ToWeb::kTrayShown) {
        m_trayShown = field("shown").toBool();
        if (m_mainWindow)
            m_mainWindow->setTrayShown(m_trayShown);
    } else {
        qCWarning(lcWeb) << "The core sent an unknown message:" << type;
    }
}

// The same user again (the greeting of a web side that showed its main
// window before the core spoke) does not load the pages again.
void WebApp::takeUser(const UserData &user)
{
    const bool same = user.username == m_user.username && user.token == m_user.token;
    m_user = user;
    if (m_mainWindow && !same)
        m_mainWindow->setUser(user);
}

// A closed popup is hidden until its deletion: a new one is made.
void WebApp::showLink(const QString &link)
{
    if (!m_linkPopup || m_linkPopup->isHidden())
        m_linkPopup = new MessagePopup;
    m_linkPopup->token = m_user.token;
    m_linkPopup->setLink(link);
    m_linkPopup->showPopup(false);
}

void WebApp::closeOtherWindows()
{
    if (m_linkPopup)
        m_linkPopup->close();
    if (m_mainWindow)
        m_mainWindow->closeDialogs();
}
