/*
 * Builds the core and the web side in this process over one LoopbackLink, each given the other's
 * end.
 */
#include "InProcessClient.h"

#include "MainWindow.h"

#include <QTest>

InProcessClient::InProcessClient()
    : m_core(std::make_unique<CoreApp>(m_link.webSide()))
    , m_web(std::make_unique<WebApp>(m_link.core()))
{
    // Asks for the main window as the program does at start; it appears later, through the event
    // loop.
    m_core->showMainWindow();
}

InProcessClient::~InProcessClient()
{
    // Web side goes first, the reverse of the order of construction.
    m_web.reset();
    m_core.reset();
}

MainWindow *InProcessClient::mainWindow()
{
    // Null after 10 s without a window.
    return QTest::qWaitFor([this] { return m_web->mainWindow() != nullptr; }, 10000)
               ? m_web->mainWindow()
               : nullptr;
}
