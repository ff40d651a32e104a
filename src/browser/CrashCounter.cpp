#include "CrashCounter.h"

bool CrashCounter::recordAndAllowReload(qint64 nowMs)
{
    m_deaths.removeIf([nowMs](qint64 death) { return nowMs - death >= kWindowMs; });
    m_deaths.append(nowMs);
    return m_deaths.size() <= kMostReloadsInWindow;
}
