#include "ToolStep.h"

#include "AntiEscape.h"
#include "AntiLine.h"
#include "BlackWhite.h"
#include "ColorChanger.h"
#include "Multiply.h"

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

} // namespace

int StepRowCount(const ToolStep& step, const TBitmap32& image)
{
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
        return {Kind::OnlyColour, autoRun->line}; // no pixel becomes a line pixel
    return {};
}

std::size_t RunStepRows(const ToolStep& step, TBitmap32& image, int yBegin, int yEnd,
                        const StepHooks& hooks)
{
    return std::visit(
        Overloaded{
            [&](const ReplaceColorStep& s) {
                return ReplaceColorRows(image, s.from, s.to, yBegin, yEnd);
            },
            [&](const SwapColorsStep& s) {
                return SwapColorsRows(image, s.first, s.second, yBegin, yEnd);
            },
            [&](const BlackWhiteStep& s) {
                return BlackWhiteRows(image, s.threshold, yBegin, yEnd);
            },
            [&](const AntiEscapeStep& s) {
                return AntiEscapeRows(image, s.line, s.escape, yBegin, yEnd);
            },
            [&](const AntiLinePassStep& s) {
                return AntiLineStep(image, s.line, s.direction, hooks.written);
            },
            [&](const AutoAntiLineStep& s) {
                const AntiLineHooks autoHooks{hooks.refreshPoint, hooks.stopRequested,
                                              hooks.passWrote};
                return AutoAntiLine(image, s.line, s.mode, autoHooks).written;
            },
            [&](const MultiplyStep& s) { return MultiplyRows(image, *s.second, yBegin, yEnd); },
        },
        step);
}
