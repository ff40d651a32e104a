#pragma once

#include <QByteArray>

// A dpkg database of the test's own, in the test profile, that the program
// reads instead of the system's (DPKG_ADMINDIR, as dpkg itself honours it):
// the package "rebato" installed with `list` as its list of files (dpkg's
// "info/rebato.list", written as it is given), or not installed at all for
// an empty list. False when it cannot be written.
namespace DpkgDatabase {

bool setRebatoList(const QByteArray &list);

} // namespace DpkgDatabase
