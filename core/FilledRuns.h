#pragma once

#include "core/Bitmap32.h"

#include <cstddef>
#include <functional>
#include <vector>

// What a fill wrote in a range of rows, named as it writes: runs of a row's pixels that
// now all hold one colour, and the few pixels among them that did not hold exactly the
// colour the runs held before (a fill compares without alpha). An undo history keeps
// just this, and a view remakes just the blocks it touched.

// Pixels [left, right) of row y, all of colour now.
struct FilledRun
{
    int y;
    int left;
    int right;
    TColor32 colour;
};

// A pixel of a run that was not `before` until the fill: its place (y * width + x) and
// what it held.
struct OddPixel
{
    std::size_t place;
    TColor32 pixel;
};

struct FilledRuns
{
    TColor32 before = 0;         // what every run held, but for the odd pixels
    std::vector<FilledRun> runs; // rows ascending (a row's runs in any order)
    std::vector<OddPixel> odd;   // each in one of the runs

    void Clear()
    {
        runs.clear();
        odd.clear();
    }
    bool Empty() const { return runs.empty(); }
};

// A fill tells each range of rows it wrote, right after writing it.
using RunsFilled = std::function<void(const FilledRuns& filled)>;
