#pragma once

#include "AutoStart.h"

#include <QString>

// The freedesktop.org autostart entry "$XDG_CONFIG_HOME/autostart/rebato.desktop".
// Turning auto-start off keeps the entry and marks it hidden, as desktop
// settings tools do, so that the choice is visible in them.
class XdgAutoStart : public AutoStart
{
public:
    XdgAutoStart(const QString &entryPath, const QString &executablePath, const QString &iconPath);

    bool isEnabled() const override;
    void setEnabled(bool enabled) override;

    static QString defaultEntryPath();
    // The Exec value for one program without arguments: quoted, with the
    // escapes of the desktop entry format.
    static QString execValue(const QString &executablePath);

private:
    QString m_entryPath;
    QString m_executablePath;
    QString m_iconPath;
};
