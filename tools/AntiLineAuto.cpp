#include "AntiLineAuto.h"

#include "AntiLine.h"
#include "LinePixelList.h"

#include <optional>

namespace {

// Below this share of line pixels a list of them beats whole-image passes.
constexpr std::size_t kListDivisor = 8;

// Keeps the number of line pixels without rescanning: a pass writes only line pixels, and
// every pixel written leaves the line colour, so the count drops by exactly the pixels
// written. The counts and presence checks of the loop therefore equal full scans.
// With allCores its scans of the whole picture run in bands on the cores.
class LinePeeler
{
public:
    LinePeeler(TBitmap32& image, TColor32 lineColor, bool allCores)
        : m_image(image), m_lineColor(lineColor), m_allCores(allCores),
          m_remaining(CountLineColorPixels(image, lineColor, allCores))
    {}

    std::size_t Pass(AntiLineDirection direction, const WrittenPixels& writtenAt)
    {
        if (!m_list && m_remaining <= m_image.PixelCount() / kListDivisor)
            m_list.emplace(m_image, m_lineColor, m_remaining, m_allCores);
        const std::size_t written =
            m_list ? m_list->Peel(m_image, m_lineColor, OffsetOf(direction), writtenAt)
                   : AntiLineStep(m_image, m_lineColor, direction, writtenAt);
        m_remaining -= written;
        return written;
    }

    std::size_t Remaining() const { return m_remaining; }

private:
    TBitmap32& m_image;
    TColor32 m_lineColor;
    bool m_allCores;
    std::size_t m_remaining;
    std::optional<LinePixelList> m_list;
};

bool StopRequested(const AntiLineHooks& hooks)
{
    return hooks.stopRequested && hooks.stopRequested();
}

} // namespace

AutoAntiLineResult AutoAntiLine(TBitmap32& image, TColor32 lineColor, AutoAntiLineMode mode,
                                const AntiLineHooks& hooks)
{
    // A window's AUTO, which logs what it writes, scans on all cores, as its logged
    // arrow passes peel: the window shows one picture, where the batch program runs
    // pages side by side.
    LinePeeler peeler(image, lineColor, bool(hooks.written));
    AutoAntiLineResult result;
    bool cycleComplete = true;
    while (cycleComplete) {
        const std::size_t countAtStart = peeler.Remaining();
        for (AntiLineDirection direction : AutoCycle(mode)) {
            if (peeler.Remaining() == 0 || StopRequested(hooks)) {
                cycleComplete = false;
                break;
            }
            const std::size_t written = peeler.Pass(direction, hooks.written);
            result.written += written;
            ++result.passes;
            if (written > 0 && hooks.passWrote)
                hooks.passWrote();
            if (hooks.afterPass)
                hooks.afterPass();
        }
        if (peeler.Remaining() == countAtStart)
            break;
    }
    result.remaining = peeler.Remaining();
    result.done = result.remaining == 0;
    return result;
}
