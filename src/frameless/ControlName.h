#pragma once

#include <QString>

class QWidget;

// Gives a control that shows a picture instead of text the name a screen
// reader announces and, unless it has one, the same text as its tooltip.
void nameControl(QWidget *control, const QString &name);
