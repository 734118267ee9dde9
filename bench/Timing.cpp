/*
 * Times callables on a monotonic clock, reduces repeated timings to medians and reads the peak
 * memory of the process from procfs. Both median functions need at least one repetition, as they
 * index into the sorted times.
 */
#include "Timing.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

double SecondsOf(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(stop - start).count();
}

double MedianSeconds(int repetitions, const std::function<void()>& prepare,
                     const std::function<void()>& run)
{
    std::vector<double> seconds;
    for (int i = 0; i < repetitions; ++i) {
        if (prepare)
            prepare();
        seconds.push_back(SecondsOf(run));
    }
    std::sort(seconds.begin(), seconds.end());
    // With an even count this is the upper of the two middle values: the third of four.
    return seconds[seconds.size() / 2];
}

PairedMedians MedianWithMemcpy(int repetitions, const std::function<void()>& copy,
                               const std::function<void()>& prepare,
                               const std::function<void()>& run)
{
    std::vector<double> copies;
    std::vector<double> runs;
    for (int i = 0; i < repetitions; ++i) {
        copies.push_back(SecondsOf(copy));
        if (prepare)
            prepare();
        runs.push_back(SecondsOf(run));
    }
    // Sorted separately, so the two medians may stem from different repetitions.
    std::sort(copies.begin(), copies.end());
    std::sort(runs.begin(), runs.end());
    return {runs[runs.size() / 2], copies[copies.size() / 2]};
}

long long PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long long kib = 0;
            status >> kib;
            return kib * 1024;
        }
        // Skips the rest of a line that is not wanted, so the next word read is a key again.
        // Without a VmHWM line the result is -1.
        status.ignore(1 << 12, '\n');
    }
    return -1;
}
