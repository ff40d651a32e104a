#include "BrowserLog.h"

Q_LOGGING_CATEGORY(lcBrowser, "rebato.browser")
