#include "ServiceLog.h"

// Replies carry tokens, names and amounts: their debug output is only
// written when the user asks for it (QT_LOGGING_RULES="rebato.service.debug=true").
Q_LOGGING_CATEGORY(lcService, "rebato.service", QtInfoMsg)
