/*
 * Times refreshes in whole milliseconds, from the set clock's nanoseconds or, without one, the
 * timer started here.
 */
#include "RefreshPacer.h"

RefreshPacer::RefreshPacer()
{
    m_timer.start();
}

long long RefreshPacer::Now() const
{
    return m_clock ? m_clock() / 1'000'000 : m_timer.elapsed();
}

long long RefreshPacer::Nanoseconds() const
{
    return m_clock ? m_clock() : m_timer.nsecsElapsed();
}

void RefreshPacer::Taken()
{
    m_last = Now();
}
