#pragma once

// Work on bands of rows, on all cores; internal to the tools library. The fills cut a
// large picture into bands (as many as there are cores, at most kMostBands, or more
// and smaller ones where work is only written out); the result never depends on
// their number.

#include "core/FilledRuns.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace tools_detail {

inline constexpr int kMostBands = 4;

// The cores there are to work on, at most kMostBands.
int WorkingCores();

// Bands worth a core each: none below a quarter million pixels or 64 rows a band,
// where handing work over costs more than it saves.
inline int BandCount(int width, int height)
{
    const std::int64_t pixels = std::int64_t(width) * height;
    if (pixels < (std::int64_t(1) << 18))
        return 1;
    return std::clamp(height / 64, 1, WorkingCores());
}

// The first row of band b of count bands over height rows; b == count gives height.
inline int BandStart(int height, int count, int b)
{
    return int(std::int64_t(height) * b / count);
}

// Runs work(b) once for each b in [0, count) and returns when all are done, on the
// program's helper threads (core's RunParts): the calling thread takes bands as they
// do, and a band no helper took it does itself, so the call never waits for a core it
// cannot have. The first exception a band threw is rethrown.
void RunBands(int count, const std::function<void(int)>& work);

// RunBands for a fill that may name its runs: with told, each band's work gets a log of
// its own (log.before set to before), and the logs are told as one, in the order of
// the bands, once all are done, also when a band failed (whose failure is raised then);
// without, work gets no log.
void RunLoggedBands(int count, TColor32 before, const RunsFilled& told,
                    const std::function<void(int, FilledRuns*)>& work);

} // namespace tools_detail
