#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QWidget;

// Gives a control that shows a picture instead of text the name a screen
// reader announces and, unless it has one, the same text as its tooltip.
void nameControl(QWidget *control, const QString &name);

// The same for several controls at once.
void nameControls(std::initializer_list<std::pair<QWidget *, QString>> names);
