/*
 * Builds the tray menu from four actions owned by this object, and refills it whenever the
 * change-user entry is shown or hidden. The QSystemTrayIcon is made lazily by showIcon(), only
 * once TrayPresence reports a tray, and never again after remove(). isShown() needs both an icon
 * and a present tray. Each menu action and each icon activation becomes a signal that the owner
 * handles.
 */
#include "TrayIcon.h"

#include "SkinPath.h"
#include "TrayPresence.h"

#include <QAction>
#include <QMenu>

TrayIcon::TrayIcon(QObject *parent)
    : QObject(parent)
    , m_menu(std::make_unique<QMenu>())
    , m_presence(new TrayPresence(this))
{
    const auto action = [this](const char *icon, const QString &text) {
        return new QAction(QIcon(skinFile(QLatin1String(icon))), text, this);
    };
    m_openMain = action("menu_icon2.png", tr("打开主面板"));
    m_userCentre = action("menu_icon1.png", tr("用户中心"));
    m_changeUser = action("menu_icon4.png", tr("更改用户"));
    m_quit = action("menu_icon3.png", tr("退出"));
    connect(m_openMain, &QAction::triggered, this, &TrayIcon::openMainWindow);
    connect(m_userCentre, &QAction::triggered, this, &TrayIcon::openUserCentre);
    connect(m_changeUser, &QAction::triggered, this, &TrayIcon::changeUser);
    connect(m_quit, &QAction::triggered, this, &TrayIcon::quit);

    rebuildMenu(false);
    // When the tray goes away, the icon object is kept and isShown() turns false; when a tray
    // comes back, showIcon() returns early because the icon exists.
    connect(m_presence, &TrayPresence::changed, this, [this](bool present) {
        if (present)
            showIcon();
        emit shownChanged(isShown());
    });
    if (m_presence->isPresent())
        showIcon();
}

TrayIcon::~TrayIcon() = default;

// Made only once a tray is there: see TrayPresence.
void TrayIcon::showIcon()
{
    // Stops a presence that flips repeatedly from making a second icon, and stops a removed icon
    // from coming back.
    if (m_icon || m_removed)
        return;
    m_icon = new QSystemTrayIcon(QIcon(QStringLiteral(":/res/trayIcon.png")), this);
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::activate);
    m_icon->show();
}

bool TrayIcon::isShown() const
{
    return m_icon && m_presence->isPresent();
}

void TrayIcon::remove()
{
    delete m_icon;
    m_icon = nullptr;
    m_removed = true;
}

void TrayIcon::activate(QSystemTrayIcon::ActivationReason reason)
{
    emit activated();
    // A right click (Context) only emits activated(), and Qt shows the context menu.
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
        emit openMainWindow();
}

void TrayIcon::setChangeUserShown(bool shown)
{
    rebuildMenu(shown);
}

void TrayIcon::setUserCentreEnabled(bool enabled)
{
    m_userCentre->setEnabled(enabled);
}

void TrayIcon::rebuildMenu(bool withChangeUser)
{
    // clear() does not delete these actions because this object owns them, so they can be added
    // again.
    m_menu->clear();
    m_menu->addAction(m_openMain);
    m_menu->addAction(m_userCentre);
    if (withChangeUser)
        m_menu->addAction(m_changeUser);
    m_menu->addSeparator();
    m_menu->addAction(m_quit);
}
