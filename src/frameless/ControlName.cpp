#include "ControlName.h"

#include <QWidget>

void nameControl(QWidget *control, const QString &name)
{
    control->setAccessibleName(name);
    if (control->toolTip().isEmpty())
        control->setToolTip(name);
}
