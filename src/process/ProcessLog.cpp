/*
 * Defines the rebato.process logging category that process code logs to.
 */
#include "ProcessLog.h"

Q_LOGGING_CATEGORY(lcProcess, "rebato.process")
