#include "TaskbarState.h"

namespace TaskbarState {

// Windows leaves tool windows out of its task bar by itself.
void skip(QWidget *) {}

} // namespace TaskbarState
