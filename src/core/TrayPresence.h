#pragma once

#include <QObject>

// Whether the desktop shows a tray the client's icon can go to: a
// StatusNotifierItem host (KDE Plasma, waybar, GNOME with its AppIndicator
// extension) on the session bus, or an XEmbed tray manager on X11 (tint2,
// xfce4-panel). Many desktops start their panel after the programs of the
// session, so a tray that comes later is reported too (changed()), and one
// that goes away.
//
// Qt decides once per process whether its tray icons use the session bus,
// the first time one is made: no QSystemTrayIcon may be made before a tray
// is there, or a late StatusNotifierItem host would never get the icon.
// A freedesktop implementation, and a plain one for the other systems that
// asks Qt.
class TrayPresence : public QObject
{
    Q_OBJECT

public:
    explicit TrayPresence(QObject *parent = nullptr);
    ~TrayPresence() override;

    bool isPresent() const { return m_present; }

signals:
    void changed(bool present);

private slots:
    void checkStatusNotifierHost();

private:
    void publish();

    bool m_statusNotifierHost = false;
    bool m_xembedTray = false;
    bool m_present = false;
};
