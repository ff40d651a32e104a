#pragma once

#include <QString>

// Gives the test process a profile of its own: HOME and the XDG folders
// point into a temporary folder that is removed when the process ends, no
// session bus (so no keyring) unless the test's runner made a private one,
// the offscreen platform unless a platform is set, and WebEngine without
// GPU. Call before the application object exists (QTest's initMain).
namespace TestProfile {

void setUp();
QString root();

} // namespace TestProfile
