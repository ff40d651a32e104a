#pragma once

#include "CoreApp.h"
#include "LoopbackLink.h"
#include "WebApp.h"

class MainWindow;
class TrayIcon;

// The whole client in the test's process: the core and the web side over a
// LoopbackLink. The main window is asked for as the program does at start.
class InProcessClient
{
public:
    InProcessClient();
    ~InProcessClient();

    CoreApp &core() { return *m_core; }
    WebApp &web() { return *m_web; }
    TrayIcon *tray() { return m_core->trayIcon(); }
    // Waits (up to 10 s) for the main window the start asked for.
    MainWindow *mainWindow();

private:
    LoopbackLink m_link;
    std::unique_ptr<CoreApp> m_core;
    std::unique_ptr<WebApp> m_web;
};
