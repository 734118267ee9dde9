#pragma once

#include <QString>
#include <chrono>
#include <deque>

// The progress line on a terminal: files done of all, the rate of the last files and the
// time left at that rate.
class ProgressLine
{
public:
    using Clock = std::chrono::steady_clock;

    ProgressLine(int total, Clock::time_point start);

    void FileDone(Clock::time_point when);
    QString Text(Clock::time_point now) const;

private:
    int m_total;
    int m_done = 0;
    Clock::time_point m_start;
    std::deque<Clock::time_point> m_recent; // when the last files were done
};

// "12 von 16 Bildern · 3,4 Bilder/s · noch 0:02"; the rate and the time left once a
// rate is known.
QString ProgressText(int done, int total, double filesPerSecond);
