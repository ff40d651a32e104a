#pragma once

#include <QByteArray>
#include <QList>

// What the desktop knows the client's windows by, in both programs: the
// desktop entry's id, "rebato" — the WM_CLASS instance and class on X11,
// the app_id on Wayland — so that docks and task managers group every
// window with the launcher, its name and its icon, whichever program's
// file shows it.
//
// Made before the application object, which gets argc() and argv(); it
// must live as long as that object.
class DesktopIdentity
{
public:
    static constexpr char kId[] = "rebato";

    DesktopIdentity(int argc, char **argv);

    int &argc() { return m_argc; }
    char **argv() { return m_argv.data(); }

private:
    QList<QByteArray> m_added;
    QList<char *> m_argv;
    int m_argc = 0;
};
