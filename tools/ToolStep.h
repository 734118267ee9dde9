#pragma once

#include "AntiLine.h"
#include "AntiLineAuto.h"
#include "AntiLineDirection.h"
#include "core/Bitmap32.h"
#include "core/FilledRuns.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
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

// A click of "Füllen" at picture pixel (x, y) with gap closing up to gap pixels. Writes
// only pixels of one colour: the clicked one. A click outside the picture, on the line
// colour or on the fill colour writes nothing (CheckAreaFill says why).
struct AreaFillStep
{
    int x;
    int y;
    TColor32 fill;
    TColor32 line;
    int gap;
};

// "Alle Flächen färben". Writes only pixels of one colour: white.
struct FlatFillStep
{
    TColor32 line;
    int gap;
    int minArea;
};

using ToolStep =
    std::variant<ReplaceColorStep, SwapColorsStep, BlackWhiteStep, AntiEscapeStep, AntiLinePassStep,
                 AutoAntiLineStep, MultiplyStep, AreaFillStep, FlatFillStep>;

// What a step's run can change, which decides how an undo history records it
// cheaply: whole rows (a copy of each batch's rows), whole rows each written
// from itself alone (copied likewise, in parts on all cores), only pixels of one colour
// (their places are kept before the run), pixels it names as it writes
// them (WrittenPixels), each of one colour before, or runs it names as it
// fills them (FilledRuns). A new step declares its kind here and nothing else.
struct StepWrites
{
    enum class Kind { Rows, SeparateRows, OnlyColour, NamedPixels, Runs };
    Kind kind = Kind::Rows;
    TColor32 colour = 0; // OnlyColour, NamedPixels: the colour of every pixel written, before
};
StepWrites WritesOf(const ToolStep& step);

// What a window hears while a step runs; the batch program runs without.
struct StepHooks
{
    // A NamedPixels step names the pixels of every row it wrote, a Runs step
    // the runs of every range of rows it filled.
    WrittenPixels written;
    RunsFilled filled;
    // A step that runs pass after pass over the whole picture (AUTO) reports
    // each pass that wrote pixels, then gives the window its refresh point,
    // and asks before each pass whether to stop.
    std::function<void()> passWrote;
    std::function<void()> refreshPoint;
    std::function<bool()> stopRequested;
};

// What a run of a step did: the pixels it wrote, and for AUTO the line pixels
// it left (counted as it peels, so nobody needs to look again).
struct StepOutcome
{
    std::size_t written = 0;
    std::optional<std::size_t> linesLeft;
};

// The rows its row work covers: the picture's height, min(H, H2) for multiply.
int StepRowCount(const ToolStep& step, const TBitmap32& image);

// The step's work on rows [yBegin, yEnd); calls on consecutive ranges give the same
// picture as one call over all rows. An anti-line pass decides every pixel on the
// picture as it was before the pass, AUTO runs pass after pass, and the fills find
// their areas on the whole picture: these always take the whole picture, whatever the
// range, so they are called once (StepRun runs the fills row range by row range).
// Returns the pixels written.
std::size_t RunStepRows(const ToolStep& step, TBitmap32& image, int yBegin, int yEnd,
                        const StepHooks& hooks = {});

class AreaFillPlan;
class FlatFillPlan;

// One run of a step on a picture, row range after row range from row 0, as a pass of
// the window runs it. A fill plans on the whole picture when row 0 is asked for, unless
// Plan made it before (one byte per pixel at most; PictureTooBig when that memory is
// not there), and then writes only the rows asked for, so each range's rows are all it
// changes.
class StepRun
{
public:
    StepRun(const ToolStep& step, TBitmap32& image, const StepHooks& hooks = {});
    ~StepRun();
    StepRun(const StepRun&) = delete;
    StepRun& operator=(const StepRun&) = delete;

    int RowCount() const { return StepRowCount(m_step, m_image); }
    // A fill's plan, made now rather than with row 0 (PictureTooBig as there):
    // a window makes it before its first batch, so that the batches' pace is
    // that of writing rows alone. Other steps have none.
    void Plan();
    std::size_t Rows(int yBegin, int yEnd);
    // Everything the ranges run so far did.
    const StepOutcome& Outcome() const { return m_outcome; }

private:
    std::size_t RowsOnce(int yBegin, int yEnd);

    const ToolStep m_step; // a copy: callers may hand a temporary
    TBitmap32& m_image;
    StepHooks m_hooks;
    std::unique_ptr<AreaFillPlan> m_areaFill;
    std::unique_ptr<FlatFillPlan> m_flatFill;
    bool m_planned = false;
    StepOutcome m_outcome;
};

// The whole step on the picture (AUTO without the window's hooks); returns the pixels
// written.
inline std::size_t RunStep(const ToolStep& step, TBitmap32& image)
{
    StepRun run(step, image);
    return run.Rows(0, run.RowCount());
}
