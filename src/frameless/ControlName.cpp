/*
 * Sets a control's accessible name, and also its tooltip but only when it has none yet, for one
 * control or several.
 */
#include "ControlName.h"

#include <QWidget>

void nameControl(QWidget *control, const QString &name)
{
    control->setAccessibleName(name);
    if (control->toolTip().isEmpty())
        control->setToolTip(name);
}

void nameControls(std::initializer_list<std::pair<QWidget *, QString>> names)
{
    for (const auto &[control, name] : names)
        nameControl(control, name);
}
