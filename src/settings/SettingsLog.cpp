/*
 * Defines the settings logging category, filterable in logging rules as "rebato.settings".
 */
#include "SettingsLog.h"

Q_LOGGING_CATEGORY(lcSettings, "rebato.settings")
