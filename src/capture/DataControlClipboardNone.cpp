#include "DataControlClipboard.h"

// Built without Wayland: Qt's clipboard is the only source.
std::unique_ptr<DataControlClipboard> DataControlClipboard::connectToCompositor()
{
    return nullptr;
}
