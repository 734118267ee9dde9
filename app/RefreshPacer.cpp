#include "RefreshPacer.h"

RefreshPacer::RefreshPacer()
{
    m_timer.start();
}

long long RefreshPacer::Now() const
{
    return m_clock ? m_clock() : m_timer.elapsed();
}

void RefreshPacer::Taken()
{
    m_startPending = false;
    m_last = Now();
}
