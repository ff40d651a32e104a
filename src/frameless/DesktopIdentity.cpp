#include "DesktopIdentity.h"

#include <QGuiApplication>

DesktopIdentity::DesktopIdentity(int argc, char **argv)
{
    // The class on X11; the folder of the web engine's profile too.
    QCoreApplication::setApplicationName(QLatin1String(kId));
    // The app_id on Wayland.
    QGuiApplication::setDesktopFileName(QLatin1String(kId));
    // The instance on X11 is the program's file name unless "-name" says
    // otherwise; one the user gave comes later and wins.
    m_added = {QByteArrayLiteral("-name"), QByteArray(kId)};
    m_argv.append(argv[0]);
    for (QByteArray &added : m_added)
        m_argv.append(added.data());
    for (int i = 1; i < argc; ++i)
        m_argv.append(argv[i]);
    m_argc = int(m_argv.size());
    m_argv.append(nullptr);
}
