#include "DialogDriver.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

void whenShown(QWidget &dialog, const std::function<void()> &action)
{
    QTimer::singleShot(0, &dialog, [&dialog, action] {
        if (!QTest::qWaitFor([&dialog] { return dialog.isVisible(); }))
            qWarning("The dialog was not shown");
        action();
    });
}
