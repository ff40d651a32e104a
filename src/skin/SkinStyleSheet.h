#pragma once

#include <QString>

// Reads "<appDir>/skin/skin.qss" and replaces every "$skin" (exact case) by
// the absolute skin folder, so that the sheet's image references work
// wherever the program is installed. A missing or unreadable sheet gives an
// empty style sheet: the client then runs unstyled.
QString loadSkinStyleSheet(const QString &applicationDirPath);
