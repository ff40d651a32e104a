#pragma once

#include <QString>

// The skin folder beside the program: "<program's folder>/skin". Skin files
// are found there whatever the working directory is (the desktop starts an
// autostarted program in the home folder).
QString skinFolder();
// skinFile("wait.gif") is "<program's folder>/skin/wait.gif".
QString skinFile(const QString &name);
