#pragma once

#include <functional>

// Wall-clock timing of one repetition at a time; the median of several
// repetitions rides out the noise of a busy two-core machine.
double SecondsOf(const std::function<void()>& run);

// Median of `repetitions` timings of run; prepare runs before each one, untimed.
double MedianSeconds(int repetitions, const std::function<void()>& prepare,
                     const std::function<void()>& run);

// Medians of an operation and of the memcpy timed just before it in each repetition,
// so both see the same load of the machine; prepare runs between the two, untimed.
struct PairedMedians
{
    double seconds;
    double memcpySeconds;
};
PairedMedians MedianWithMemcpy(int repetitions, const std::function<void()>& copy,
                               const std::function<void()>& prepare,
                               const std::function<void()>& run);

// The peak resident size of this process so far (VmHWM), in bytes.
long long PeakResidentBytes();
