/*
 * Defines the skin logging category, filterable in logging rules as "rebato.skin".
 */
#include "SkinLog.h"

Q_LOGGING_CATEGORY(lcSkin, "rebato.skin")
