#pragma once

#include <QCoreApplication>
#include <QString>

// How closing the main window with CloseMode 1 reads on a desktop without
// a tray, in the close question and the settings dialog alike: the window
// is hidden and the client goes on in the background.
inline QString closeToBackgroundText()
{
    return QCoreApplication::translate("CloseMode", "在后台运行,不退出程序");
}
