#pragma once

#include <QElapsedTimer>
#include <functional>

// When a long operation refreshes the window. Rows and passes may come far
// faster than a screen can show them, and every refresh costs a repaint and
// a turn of the event loop; so a chance to refresh is taken only when the
// interval has passed since the last refresh (or since the operation began),
// a few times a second, which keeps the window responsive and the progress
// visible at any speed, and shows a quick operation only once, when done.
class RefreshPacer
{
public:
    static constexpr int kIntervalMs = 150;
    // Nanoseconds from any fixed point, never going back.
    using Clock = std::function<long long()>;

    RefreshPacer();

    // Whether a chance to refresh is taken now: the interval has passed since
    // the last refresh.
    bool Due() const { return Now() - m_last >= m_interval; }
    // A refresh was made now, or an operation began: the next refresh is due
    // an interval later.
    void Taken();
    // Nanoseconds from any fixed point, on the same clock, never going back.
    long long Nanoseconds() const;

    // 0 takes every chance (the refresh every ActRate rows alone paces).
    void SetInterval(int milliseconds) { m_interval = milliseconds; }
    int Interval() const { return m_interval; }
    void SetClock(Clock clock) { m_clock = std::move(clock); }

private:
    long long Now() const;

    QElapsedTimer m_timer;
    Clock m_clock;
    int m_interval = kIntervalMs;
    long long m_last = 0;
};
