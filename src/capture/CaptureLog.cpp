#include "CaptureLog.h"

Q_LOGGING_CATEGORY(lcCapture, "rebato.capture")
