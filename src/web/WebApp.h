#pragma once

#include "UserData.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <memory>

class CoreLink;
class LoginPageWindows;
class MainWindow;
class MessagePopup;
struct IpcMessage;

// The part of the client that shows the service's pages, at the core's
// request: the main window (made when it is first needed), the one link
// popup, the user centre, and the provider login and registration pages.
// What the user asks of the core there (log in, settings, quit, …) goes
// back over `core`.
class WebApp : public QObject
{
    Q_OBJECT

public:
    explicit WebApp(CoreLink *core, QObject *parent = nullptr);
    ~WebApp() override;

    // Makes the main window if needed and brings it to the front.
    void showMainWindow();
    // Null until a message needed it.
    MainWindow *mainWindow() const { return m_mainWindow.get(); }
    // Null while no link popup is open.
    MessagePopup *linkPopup() const;

private:
    MainWindow *ensureMainWindow();
    void onCoreMessage(const IpcMessage &message);
    void takeUser(const UserData &user);
    void fillSearchBox(const QString &link, bool moveButton);
    QJsonObject requesterFields() const;
    // One link popup at a time: a new link loads into the popup that is
    // open.
    void showLink(const QString &link);
    // The link popup and the main window's dialogs.
    void closeOtherWindows();

    CoreLink *m_core;
    std::unique_ptr<MainWindow> m_mainWindow;
    QPointer<MessagePopup> m_linkPopup;
    LoginPageWindows *m_loginPages;
    UserData m_user;
    // For the main window, once it is made.
    QString m_searchBoxLink;
    bool m_trayShown = true;
};
