#include "RowBands.h"

#include "core/WorkerPool.h"

#include <exception>
#include <new>
#include <thread>
#include <vector>

namespace tools_detail {

int WorkingCores()
{
    static const int cores =
        int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kMostBands)));
    return cores;
}

void RunBands(int count, const std::function<void(int)>& work)
{
    RunParts(count, work);
}

namespace {

// The bands' logs and the one log they are told as, kept on the thread that
// runs the fill from call to call: a fill tells up to tens of thousands of
// runs a batch, and taking fresh memory for them every time cost more than
// copying them. Memory beyond kKeptLogBytes goes back after the call.
struct KeptLogs
{
    std::vector<FilledRuns> bands;
    FilledRuns all;
    bool busy = false; // a told log that fills again gets logs of its own
};

constexpr std::size_t kKeptLogBytes = std::size_t(16) << 20;

std::size_t LogBytes(const FilledRuns& log)
{
    return log.runs.capacity() * sizeof(FilledRun) + log.odd.capacity() * sizeof(OddPixel);
}

// The bands' logs told as one, in the bands' order: a window takes a fill's
// runs in on all its cores at once. False, and nothing told, without the
// memory for it.
bool TellAsOne(const std::vector<FilledRuns>& logs, std::size_t count, FilledRuns& all,
               const RunsFilled& told)
{
    if (count == 0)
        return true;
    if (count == 1) {
        if (!logs.front().Empty())
            told(logs.front());
        return true;
    }
    std::size_t runs = 0, odd = 0;
    for (std::size_t k = 0; k < count; ++k) {
        runs += logs[k].runs.size();
        odd += logs[k].odd.size();
    }
    all.Clear();
    all.before = logs.front().before;
    try {
        all.runs.reserve(runs);
        all.odd.reserve(odd);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t k = 0; k < count; ++k) {
        all.runs.insert(all.runs.end(), logs[k].runs.begin(), logs[k].runs.end());
        all.odd.insert(all.odd.end(), logs[k].odd.begin(), logs[k].odd.end());
    }
    if (!all.Empty())
        told(all);
    return true;
}

void GiveBackBeyond(KeptLogs& kept)
{
    std::size_t bytes = LogBytes(kept.all);
    if (bytes > kKeptLogBytes)
        kept.all = {};
    for (FilledRuns& log : kept.bands) {
        bytes += LogBytes(log);
        if (bytes > kKeptLogBytes)
            log = {};
    }
}

void TellBands(int count, TColor32 before, const RunsFilled& told,
               const std::function<void(int, FilledRuns*)>& work, KeptLogs& kept)
{
    const auto bands = std::size_t(std::max(count, 0));
    if (kept.bands.size() < bands)
        kept.bands.resize(bands);
    for (std::size_t k = 0; k < bands; ++k) {
        kept.bands[k].Clear();
        kept.bands[k].before = before;
    }
    std::exception_ptr failure;
    try {
        RunBands(count, [&](int band) { work(band, &kept.bands[std::size_t(band)]); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!TellAsOne(kept.bands, bands, kept.all, told))
        for (std::size_t k = 0; k < bands; ++k)
            if (!kept.bands[k].Empty())
                told(kept.bands[k]);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void RunLoggedBands(int count, TColor32 before, const RunsFilled& told,
                    const std::function<void(int, FilledRuns*)>& work)
{
    if (!told) {
        RunBands(count, [&](int band) { work(band, nullptr); });
        return;
    }
    thread_local KeptLogs kept;
    if (kept.busy) {
        KeptLogs own;
        TellBands(count, before, told, work, own);
        return;
    }
    kept.busy = true;
    struct Release
    {
        KeptLogs& kept;
        ~Release()
        {
            GiveBackBeyond(kept);
            kept.busy = false;
        }
    } release{kept};
    TellBands(count, before, told, work, kept);
}

} // namespace tools_detail
