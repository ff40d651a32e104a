/*
 * Drives dialogs that block in exec() by queuing work on timers, which then run inside the
 * dialog's nested event loop. whenShown acts once the dialog is visible. pollUntil repeats a check
 * until it succeeds or a deadline passes. rejectAfterFailure closes a dialog that a failed check
 * left open, so exec() returns.
 */
#include "DialogDriver.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QTest>
#include <QTimer>

void whenShown(QWidget &dialog, const std::function<void()> &action)
{
    // The dialog as context drops the call if the dialog is destroyed before the loop runs.
    QTimer::singleShot(0, &dialog, [&dialog, action] {
        if (!QTest::qWaitFor([&dialog] { return dialog.isVisible(); }))
            qWarning("The dialog was not shown");
        // Runs even after the warning, so the test still proceeds and can fail on its checks.
        action();
    });
}

void pollUntil(QObject *context, const std::function<bool()> &look, int timeoutMs)
{
    // Parented to the context, so deleting the context stops the polling.
    auto *timer = new QTimer(context);
    // The deadline starts now, at registration, not at the first tick.
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, context, [timer, look, deadline] {
        if (deadline.hasExpired()) {
            qWarning("Gave up waiting for a dialog");
            timer->deleteLater();
            timer->stop();
            return;
        }
        // Stopped first: `look` may run a nested event loop.
        timer->stop();
        if (look())
            timer->deleteLater();
        else
            timer->start();
    });
    timer->start(20);
}

void rejectAfterFailure(QWidget *dialog)
{
    if (auto *open = qobject_cast<QDialog *>(dialog); open && QTest::currentTestFailed())
        open->reject();
}
