#pragma once

#include "AntiLine.h"
#include "AntiLineAuto.h"
#include "AntiLineDirection.h"
#include "core/Bitmap32.h"

#include <cstddef>
#include <functional>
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

// What a step's run can change, which decides how an undo history records it
// cheaply: whole rows (a copy of each batch's rows), only pixels of one colour
// (their places are kept before the run), or pixels it names as it writes
// them (WrittenPixels), each of one colour before. A new step declares its
// kind here and nothing else.
struct StepWrites
{
    enum class Kind { Rows, OnlyColour, NamedPixels };
    Kind kind = Kind::Rows;
    TColor32 colour = 0; // OnlyColour, NamedPixels: the colour of every pixel written, before
};
StepWrites WritesOf(const ToolStep& step);

// What a window hears while a step runs; the batch program runs without.
struct StepHooks
{
    // A NamedPixels step names the pixels of every row it wrote.
    WrittenPixels written;
    // A step that runs pass after pass over the whole picture (AUTO) reports
    // each pass that wrote pixels, then gives the window its refresh point,
    // and asks before each pass whether to stop.
    std::function<void()> passWrote;
    std::function<void()> refreshPoint;
    std::function<bool()> stopRequested;
};

// The rows its row work covers: the picture's height, min(H, H2) for multiply.
int StepRowCount(const ToolStep& step, const TBitmap32& image);

// The step's work on rows [yBegin, yEnd); calls on consecutive ranges give the same
// picture as one call over all rows. An anti-line pass decides every pixel on the
// picture as it was before the pass, and AUTO runs pass after pass: both always take the
// whole picture, whatever the range, so they are called once. Returns the pixels written.
std::size_t RunStepRows(const ToolStep& step, TBitmap32& image, int yBegin, int yEnd,
                        const StepHooks& hooks = {});

// The whole step on the picture (AUTO without the window's hooks); returns the pixels
// written.
inline std::size_t RunStep(const ToolStep& step, TBitmap32& image)
{
    return RunStepRows(step, image, 0, StepRowCount(step, image));
}
