#pragma once

#include "AutoStart.h"

// The string value "rebato" under the current user's Run key. Turning
// auto-start off writes an empty string; the value itself stays.
class WindowsAutoStart : public AutoStart
{
public:
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
};
