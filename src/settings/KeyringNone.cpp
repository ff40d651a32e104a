#include "Keyring.h"

#include <QCoreApplication>

// Built without a password store: the remembered password stays in the
// settings file.
namespace Keyring {

namespace {

const QString kWhy = QStringLiteral("built without a password store");

} // namespace

Result read(const QString &, const QString &, QString &secret, QString &why)
{
    secret.clear();
    why = kWhy;
    return Result::Unavailable;
}

void write(const QString &, const QString &, const QString &, Done done)
{
    if (done)
        done(Result::Unavailable, kWhy);
}

void remove(const QString &, const QString &, Done done)
{
    if (done)
        done(Result::Unavailable, kWhy);
}

} // namespace Keyring
