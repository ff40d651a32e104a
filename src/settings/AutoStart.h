#pragma once

#include <memory>

// Starting the client when the user logs on. One implementation per
// platform; createPlatformAutoStart() returns the one built for this one.
class AutoStart
{
public:
    virtual ~AutoStart() = default;

    virtual bool isEnabled() const = 0;
    // Failures leave the state as it was and are only logged.
    virtual void setEnabled(bool enabled) = 0;
};

// For the running executable.
std::unique_ptr<AutoStart> createPlatformAutoStart();
