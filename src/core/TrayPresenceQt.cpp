#include "TrayPresence.h"

#include <QSystemTrayIcon>

// Desktops whose tray is always there (Windows, macOS).
TrayPresence::TrayPresence(QObject *parent)
    : QObject(parent)
    , m_present(QSystemTrayIcon::isSystemTrayAvailable())
{
}

TrayPresence::~TrayPresence() = default;

void TrayPresence::checkStatusNotifierHost() {}

void TrayPresence::publish() {}
