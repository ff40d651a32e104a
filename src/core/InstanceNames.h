#pragma once

#include <QString>

// Where the one-instance guard keeps its marks. They are scoped to the user,
// so that another user's instance never blocks this user's.
namespace InstanceNames {

// The per-user runtime folder ($XDG_RUNTIME_DIR, mode 0700) on Unix; the
// user's home folder on Windows.
QString runtimeFolder();

// Name or path of the local server the first instance listens on.
QString serverName(const QString &uniqueKey);
// Lock file that the first instance holds for its whole life.
QString instanceLockPath(const QString &uniqueKey);

} // namespace InstanceNames
