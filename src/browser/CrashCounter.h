#pragma once

#include <QList>

// Counts the deaths of a page's renderer process in the last minute, so that
// a page that crashes its renderer every time is not reloaded for ever.
class CrashCounter
{
public:
    static constexpr qint64 kWindowMs = 60000;
    static constexpr int kMostReloadsInWindow = 3;

    // Records a death at `nowMs` on a monotonic clock; true while the deaths
    // within the last minute, this one included, are no more than three.
    bool recordAndAllowReload(qint64 nowMs);

private:
    QList<qint64> m_deaths;
};
