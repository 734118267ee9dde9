#pragma once

// Work on bands of rows, one core each; internal to the tools library. The fills cut
// a large picture into as many bands as there are cores (at most kMostBands); each
// band is worked on by its own thread and the results meet at the seams. The result
// never depends on the number of bands.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

namespace tools_detail {

inline constexpr int kMostBands = 4;

// Bands worth a thread each: one per core, none below a quarter million pixels or 64
// rows a band, where starting a thread costs more than it saves.
inline int BandCount(int width, int height)
{
    const auto cores =
        int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kMostBands)));
    const std::int64_t pixels = std::int64_t(width) * height;
    if (pixels < (std::int64_t(1) << 18))
        return 1;
    return std::clamp(height / 64, 1, cores);
}

// The first row of band b of count bands over height rows; b == count gives height.
inline int BandStart(int height, int count, int b)
{
    return int(std::int64_t(height) * b / count);
}

// Runs work(b) for b in [0, count): 0 on the calling thread, the others on threads of
// their own. Returns when all have ended; the first exception any threw is rethrown.
template <class Work>
void RunBands(int count, const Work& work)
{
    std::vector<std::exception_ptr> failures(std::size_t(std::max(count, 1)));
    std::vector<std::thread> helpers;
    const auto guarded = [&](int b) {
        try {
            work(b);
        } catch (...) {
            failures[std::size_t(b)] = std::current_exception();
        }
    };
    try {
        for (int b = 1; b < count; ++b)
            helpers.emplace_back(guarded, b);
    } catch (...) {
        failures[0] = std::current_exception(); // no thread: the rest is not done
    }
    if (!failures[0])
        guarded(0);
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace tools_detail
