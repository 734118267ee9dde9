#pragma once

#include "AntiLine.h"
#include "AntiLineDirection.h"
#include "core/Bitmap32.h"

#include <cstddef>
#include <functional>

// What the window supplies to an AUTO run. Neither hook may change the image.
struct AntiLineHooks
{
    std::function<void()> afterPass;     // after every pass: repaint, process messages
    std::function<bool()> stopRequested; // checked before every pass: the application quits
    std::function<void()> passWrote;     // after a pass that wrote pixels, before afterPass
    // Hears of every pixel a pass writes, row by row; no pixel is written twice in a run,
    // since a written pixel leaves the line colour for good.
    WrittenPixels written;
};

struct AutoAntiLineResult
{
    bool done = false;         // no line pixel left: the window shows the check mark
    std::size_t written = 0;   // pixels written by all passes
    int passes = 0;            // passes run
    std::size_t remaining = 0; // line pixels left
};

// AUTO A or AUTO B: repeats the four passes of AutoCycle(mode), checking before each pass
// that a line pixel is left and no stop was requested, until a whole cycle leaves the
// count of line pixels unchanged.
AutoAntiLineResult AutoAntiLine(TBitmap32& image, TColor32 lineColor, AutoAntiLineMode mode,
                                const AntiLineHooks& hooks = {});
