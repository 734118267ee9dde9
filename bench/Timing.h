#pragma once

#include <functional>

// Wall-clock timing of one repetition at a time; the median of several
// repetitions rides out the noise of a busy two-core machine.
double SecondsOf(const std::function<void()>& run);

// Median of `repetitions` timings of run; prepare runs before each one, untimed.
double MedianSeconds(int repetitions, const std::function<void()>& prepare,
                     const std::function<void()>& run);

// The peak resident size of this process so far (VmHWM), in bytes.
long long PeakResidentBytes();
