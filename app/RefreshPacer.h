#pragma once

#include <QElapsedTimer>
#include <functional>

// When a long operation refreshes the window. Rows and passes may come far
// faster than a screen can show them, and every refresh costs a repaint and
// a turn of the event loop; so a chance to refresh is taken only when the
// interval has passed since the last refresh, a few times a second, which
// keeps the window responsive and the progress visible at any speed.
class RefreshPacer
{
public:
    static constexpr int kIntervalMs = 150;
    // Milliseconds from any fixed point, never going back.
    using Clock = std::function<long long()>;

    RefreshPacer();

    // A new operation: its first chance is taken.
    void Start() { m_startPending = true; }
    // Whether a chance to refresh is taken now.
    bool Due() const { return m_startPending || IntervalPassed(); }
    // Whether the interval has passed since the last refresh, a new
    // operation's first chance aside.
    bool IntervalPassed() const { return Now() - m_last >= m_interval; }
    // A refresh was made now: the next one is due an interval later.
    void Taken();

    // 0 takes every chance (the refresh every ActRate rows alone paces).
    void SetInterval(int milliseconds) { m_interval = milliseconds; }
    void SetClock(Clock clock) { m_clock = std::move(clock); }

private:
    long long Now() const;

    QElapsedTimer m_timer;
    Clock m_clock;
    int m_interval = kIntervalMs;
    long long m_last = 0;
    bool m_startPending = true;
};
