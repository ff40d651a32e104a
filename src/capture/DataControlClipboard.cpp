/*
 * Holds the out-of-line destructor and hasListener, which asks Qt whether anything is connected to
 * textCopied.
 */
#include "DataControlClipboard.h"

#include <QMetaMethod>

DataControlClipboard::~DataControlClipboard() = default;

bool DataControlClipboard::hasListener() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&DataControlClipboard::textCopied));
}
