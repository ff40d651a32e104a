/*
 * Defines the lcCore logging category used by the core's warnings and notices.
 */
#include "CoreLog.h"

Q_LOGGING_CATEGORY(lcCore, "rebato.core")
