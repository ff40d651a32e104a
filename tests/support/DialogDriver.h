#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <functional>

// Runs `action` once the dialog is shown, from inside its own event loop:
// for driving a dialog that a test runs with exec().
void whenShown(QWidget &dialog, const std::function<void()> &action);

// Calls `look` every 20 ms while `context` lives, until it returns true or
// `timeoutMs` have passed (then it warns). Give each test a context of its
// own, deleted when the test ends, so that nothing looks on into the next.
void pollUntil(QObject *context, const std::function<bool()> &look, int timeoutMs);

// Rejects the dialog (any QDialog) if the current test has failed.
void rejectAfterFailure(QWidget *dialog);

// Runs `action` on the next modal dialog of type T, from inside the dialog's
// own event loop: for dialogs that the program runs with exec(). A dialog
// still open after a failed check is rejected, so that the test ends.
template<typename T>
void whenModal(QObject *context, std::function<void(T *)> action, int timeoutMs = 60000)
{
    pollUntil(
        context,
        [action] {
            QPointer<T> dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog)
                return false;
            action(dialog);
            rejectAfterFailure(dialog);
            return true;
        },
        timeoutMs);
}
