#include "BrowserWindows.h"

// Systems other than Windows offer no way into other programs' windows that
// the address-bar reader could use, so it answers nothing there.
std::unique_ptr<BrowserWindows> createPlatformBrowserWindows()
{
    return nullptr;
}
