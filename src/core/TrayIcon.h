#pragma once

#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class QAction;
class QMenu;
class TrayPresence;

// The client's icon in the desktop's tray with its menu: 打开主面板,
// 用户中心, 更改用户 (while someone is logged in) and 退出. A click or a
// double click on the icon asks for the main window too. What each entry
// does is the owner's affair. On a desktop without a tray the icon waits
// for one (a panel started after the client) and goes there once it comes.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    QMenu *menu() const { return m_menu.get(); }
    // Whether the icon is in a tray the user can see.
    bool isShown() const;
    // Leaves the tray at once, as when the program quits.
    void remove();
    bool isRemoved() const { return m_removed; }

    // What a click (Trigger), a double click or a right click (Context) on
    // the icon does.
    void activate(QSystemTrayIcon::ActivationReason reason);

    void setChangeUserShown(bool shown);
    void setUserCentreEnabled(bool enabled);

signals:
    void shownChanged(bool shown);
    // Before the menu or the window comes up: the owner may update the
    // entries.
    void activated();
    void openMainWindow();
    void openUserCentre();
    void changeUser();
    void quit();

private:
    void rebuildMenu(bool withChangeUser);
    void showIcon();

    std::unique_ptr<QMenu> m_menu;
    TrayPresence *m_presence;
    QSystemTrayIcon *m_icon = nullptr;
    bool m_removed = false;
    QAction *m_openMain;
    QAction *m_userCentre;
    QAction *m_changeUser;
    QAction *m_quit;
};
