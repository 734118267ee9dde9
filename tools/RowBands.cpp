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

// The bands' logs told as one, in the bands' order: a window takes a fill's
// runs in on all its cores at once. False, and nothing told, without the
// memory for it.
bool TellAsOne(std::vector<FilledRuns>& logs, const RunsFilled& told)
{
    if (logs.empty())
        return true;
    FilledRuns& all = logs.front();
    std::size_t runs = 0, odd = 0;
    for (const FilledRuns& log : logs) {
        runs += log.runs.size();
        odd += log.odd.size();
    }
    try {
        all.runs.reserve(runs);
        all.odd.reserve(odd);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t k = 1; k < logs.size(); ++k) {
        all.runs.insert(all.runs.end(), logs[k].runs.begin(), logs[k].runs.end());
        all.odd.insert(all.odd.end(), logs[k].odd.begin(), logs[k].odd.end());
    }
    if (!all.Empty())
        told(all);
    return true;
}

} // namespace

void RunLoggedBands(int count, TColor32 before, const RunsFilled& told,
                    const std::function<void(int, FilledRuns*)>& work)
{
    if (!told) {
        RunBands(count, [&](int band) { work(band, nullptr); });
        return;
    }
    std::vector<FilledRuns> logs(std::size_t(std::max(count, 0)));
    for (FilledRuns& log : logs)
        log.before = before;
    std::exception_ptr failure;
    try {
        RunBands(count, [&](int band) { work(band, &logs[std::size_t(band)]); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!TellAsOne(logs, told))
        for (const FilledRuns& log : logs)
            if (!log.Empty())
                told(log);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tools_detail
