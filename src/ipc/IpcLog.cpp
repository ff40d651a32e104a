#include "IpcLog.h"

// The messages between the client's two processes: one line each when
// asked for (QT_LOGGING_RULES="rebato.ipc.debug=true").
Q_LOGGING_CATEGORY(lcIpc, "rebato.ipc", QtInfoMsg)
