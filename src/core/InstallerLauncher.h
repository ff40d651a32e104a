#pragma once

#include <QString>

// Starts a downloaded installer; the client keeps running.
void launchInstaller(const QString &path);
