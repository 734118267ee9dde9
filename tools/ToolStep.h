#pragma once

#include "AntiLineAuto.h"
#include "AntiLineDirection.h"
#include "core/Bitmap32.h"

#include <cstddef>
#include <memory>
#include <variant>

// One run of an image tool with everything it works with: what a button of the
// window starts and what a step of the batch program names. The window's pages and
// the batch program both run a step through the functions below, so the same step
// gives the same pixels wherever it runs. Colours are pixels, as WinColorToPixel
// makes them from a swatch or a colour argument.

struct ReplaceColorStep
{
    TColor32 from;
    TColor32 to;
};

struct SwapColorsStep
{
    TColor32 first;
    TColor32 second;
};

struct BlackWhiteStep
{
    int threshold;
};

struct AntiEscapeStep
{
    TColor32 line;
    TColor32 escape;
};

// One arrow pass of Anti Line.
struct AntiLinePassStep
{
    AntiLineDirection direction;
    TColor32 line;
};

// AUTO A or AUTO B.
struct AutoAntiLineStep
{
    AutoAntiLineMode mode;
    TColor32 line;
};

// The second picture is read once and may be shared by many pages.
struct MultiplyStep
{
    std::shared_ptr<const TBitmap32> second;
};

using ToolStep = std::variant<ReplaceColorStep, SwapColorsStep, BlackWhiteStep, AntiEscapeStep,
                              AntiLinePassStep, AutoAntiLineStep, MultiplyStep>;

// The rows its row work covers: the picture's height, min(H, H2) for multiply.
int StepRowCount(const ToolStep& step, const TBitmap32& image);

// The step's work on rows [yBegin, yEnd); calls on consecutive ranges give the same
// picture as one call over all rows. An anti-line pass decides every pixel on the
// picture as it was before the pass, and AUTO runs pass after pass: both always take the
// whole picture, whatever the range, so they are called once. Returns the pixels written.
std::size_t RunStepRows(const ToolStep& step, TBitmap32& image, int yBegin, int yEnd);

// The whole step on the picture (AUTO without the window's hooks); returns the pixels
// written.
inline std::size_t RunStep(const ToolStep& step, TBitmap32& image)
{
    return RunStepRows(step, image, 0, StepRowCount(step, image));
}
