/*
 * Defines the web side's logging category lcWeb under the name "rebato.web".
 */
#include "WebLog.h"

// Other files log through lcWeb, and the category name set here is what filter rules match.
Q_LOGGING_CATEGORY(lcWeb, "rebato.web")
