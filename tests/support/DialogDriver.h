#pragma once

#include <functional>

class QWidget;

// Runs `action` once the dialog is shown, from inside its own event loop:
// for driving a dialog that a test runs with exec().
void whenShown(QWidget &dialog, const std::function<void()> &action);
