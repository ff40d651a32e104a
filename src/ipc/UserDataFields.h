#pragma once

#include "UserData.h"

#include <QJsonObject>

// The logged-in user as message fields, so that the web side shows the
// same user, token and avatar as the core. The avatar travels as PNG.
namespace UserDataFields {

QJsonObject toFields(const UserData &user);
// Fields that are missing or of another type read as the member's default;
// an avatar that is no picture reads as none.
UserData fromFields(const QJsonObject &fields);

} // namespace UserDataFields
