/*
 * Runs one picture step, given as a variant, over an image and reports how many pixels it wrote.
 * RunStepRows dispatches the variant to the tool that does the work and keeps nothing between
 * calls. StepRun is for steps carried out in several row ranges: it plans a fill once, writes each
 * range from that plan and adds up the outcome. StepRowCount and WritesOf tell a caller beforehand
 * how many rows there are to work on and what kind of writes to expect.
 */
#include "ToolStep.h"

#include "AntiEscape.h"
#include "AntiLine.h"
#include "AreaFill.h"
#include "AreaMask.h"
#include "BlackWhite.h"
#include "ColorChanger.h"
#include "FlatFill.h"
#include "Multiply.h"
#include "RowBands.h"
#include "core/MemoryBudget.h"

#include <utility>

namespace {

// Overloaded lambdas for std::visit.
template <class... Fs>
struct Overloaded : Fs...
{
    using Fs::operator()...;
};
// Spelled out: clang 14 does not deduce an aggregate's arguments.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// Null means the fill was refused. That is tested first, so a refused fill neither asks for mask
// memory nor builds a plan.
std::unique_ptr<AreaFillPlan> PlanAreaFill(const AreaFillStep& s, const TBitmap32& image)
{
    if (CheckAreaFill(image, s.x, s.y, s.fill, s.line) != AreaFillRefusal::None)
        return nullptr;
    RequireMemory(AreaMaskBytes(image));
    return std::make_unique<AreaFillPlan>(image, s.x, s.y, s.line, s.gap);
}

// A window's fill (one that tells its runs) finds its runs on all cores: the window
// shows one picture, where the batch program runs pages side by side.
std::unique_ptr<FlatFillPlan> PlanFlatFill(const FlatFillStep& s, const TBitmap32& image,
                                           bool allCores = false)
{
    RequireMemory(AreaMaskBytes(image));
    // For example, 500 x 500 is 250000 pixels, below 262144, so it gets one band; 1024 x 1024
    // would allow 1024 / 64 = 16, which is cut to the working cores, at most 4.
    const int findBands = allCores ? tools_detail::BandCount(image.Width(), image.Height()) : 1;
    return std::make_unique<FlatFillPlan>(image, s.line, s.gap, s.minArea, 0, findBands);
}

AntiLineHooks AutoHooks(const StepHooks& hooks)
{
    // Filled by position, so the order here must match the members of AntiLineHooks.
    return {hooks.refreshPoint, hooks.stopRequested, hooks.passWrote, hooks.written};
}

} // namespace

int StepRowCount(const ToolStep& step, const TBitmap32& image)
{
    // Rows below the second picture stay untouched: with 300 rows here and 200 there, the count is
    // 200.
    if (const auto* multiply = std::get_if<MultiplyStep>(&step))
        return MultiplyRowLimit(image, *multiply->second);
    return image.Height();
}

StepWrites WritesOf(const ToolStep& step)
{
    using Kind = StepWrites::Kind;
    if (const auto* pass = std::get_if<AntiLinePassStep>(&step))
        return {Kind::NamedPixels, pass->line}; // only line pixels, and it names them
    if (const auto* autoRun = std::get_if<AutoAntiLineStep>(&step))
        return {Kind::NamedPixels, autoRun->line}; // likewise, pass after pass
    if (std::holds_alternative<AreaFillStep>(step) || std::holds_alternative<FlatFillStep>(step))
        return {Kind::Runs}; // their runs, each of the clicked colour or white before
    if (std::holds_alternative<ReplaceColorStep>(step))
        return {Kind::Runs}; // runs of the colour replaced
    if (std::holds_alternative<AntiEscapeStep>(step))
        return {Kind::Runs}; // the few pixels it closes gaps with, and what they held
    if (std::holds_alternative<SwapColorsStep>(step) ||
        std::holds_alternative<BlackWhiteStep>(step) || std::holds_alternative<MultiplyStep>(step))
        return {Kind::SeparateRows}; // each pixel from itself (and the second picture's)
    // Each step that RunStepRows visits is matched above. A new one would land here silently,
    // whereas std::visit refuses to compile without a lambda for it.
    return {};
}

// The row range counts only for steps that work row by row. The anti-line steps and both fills
// ignore it and take the whole image, so calling this once per band would repeat them.
std::size_t RunStepRows(const ToolStep& step, TBitmap32& image, int yBegin, int yEnd,
                        const StepHooks& hooks)
{
    return std::visit(
        Overloaded{
            [&](const ReplaceColorStep& s) {
                return ReplaceColorRows(image, s.from, s.to, yBegin, yEnd, hooks.filled);
            },
            [&](const SwapColorsStep& s) {
                return SwapColorsRows(image, s.first, s.second, yBegin, yEnd);
            },
            [&](const BlackWhiteStep& s) {
                return BlackWhiteRows(image, s.threshold, yBegin, yEnd);
            },
            [&](const AntiEscapeStep& s) {
                return AntiEscapeRows(image, s.line, s.escape, yBegin, yEnd, hooks.filled);
            },
            [&](const AntiLinePassStep& s) {
                return AntiLineStep(image, s.line, s.direction, hooks.written);
            },
            [&](const AutoAntiLineStep& s) {
                return AutoAntiLine(image, s.line, s.mode, AutoHooks(hooks)).written;
            },
            [&](const MultiplyStep& s) { return MultiplyRows(image, *s.second, yBegin, yEnd); },
            [&](const AreaFillStep& s) -> std::size_t {
                // The plan lives for this call only, and hooks.filled is not passed on, so fills
                // run from here name no runs.
                const std::unique_ptr<AreaFillPlan> plan = PlanAreaFill(s, image);
                return plan ? plan->WriteRows(image, s.fill, 0, image.Height()) : 0;
            },
            [&](const FlatFillStep& s) {
                return PlanFlatFill(s, image)->WriteRows(image, 0, image.Height());
            },
        },
        step);
}

StepRun::StepRun(const ToolStep& step, TBitmap32& image, const StepHooks& hooks)
    : m_step(step), m_image(image), m_hooks(hooks)
{}

StepRun::~StepRun() = default;

std::size_t StepRun::Rows(int yBegin, int yEnd)
{
    const std::size_t written = RowsOnce(yBegin, yEnd);
    m_outcome.written += written;
    return written;
}

void StepRun::Plan()
{
    // A flag rather than a null test, because a refused area fill leaves its plan null and would
    // otherwise be planned again.
    if (std::exchange(m_planned, true))
        return;
    if (const auto* fill = std::get_if<AreaFillStep>(&m_step))
        m_areaFill = PlanAreaFill(*fill, m_image);
    else if (const auto* flat = std::get_if<FlatFillStep>(&m_step))
        m_flatFill = PlanFlatFill(*flat, m_image, bool(m_hooks.filled));
}

std::size_t StepRun::RowsOnce(int yBegin, int yEnd)
{
    if (const auto* fill = std::get_if<AreaFillStep>(&m_step)) {
        // The range starting at row 0 must come first unless Plan has already run: the plan has to
        // be made from the image before any row is filled, and later ranges only write from it.
        if (yBegin == 0)
            Plan();
        return m_areaFill ? m_areaFill->WriteRows(m_image, fill->fill, yBegin, yEnd, m_hooks.filled)
                          : 0;
    }
    if (std::holds_alternative<FlatFillStep>(m_step)) {
        if (yBegin == 0)
            Plan();
        return m_flatFill->WriteRows(m_image, yBegin, yEnd, m_hooks.filled);
    }
    if (const auto* autoRun = std::get_if<AutoAntiLineStep>(&m_step)) {
        const AutoAntiLineResult result =
            AutoAntiLine(m_image, autoRun->line, autoRun->mode, AutoHooks(m_hooks));
        // RunStepRows returns just the pixels written, so this step is run here to keep the
        // remaining count too. Each call runs over the whole image, whatever the range.
        m_outcome.linesLeft = result.remaining;
        return result.written;
    }
    return RunStepRows(m_step, m_image, yBegin, yEnd, m_hooks);
}
