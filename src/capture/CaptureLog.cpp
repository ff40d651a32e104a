#include "CaptureLog.h"

// A line per clipboard change tells what the user copied and when: only
// written when asked for (QT_LOGGING_RULES="rebato.capture.debug=true").
Q_LOGGING_CATEGORY(lcCapture, "rebato.capture", QtInfoMsg)
