#include "RowBands.h"

#include "core/WorkerPool.h"

#include <exception>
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
    for (const FilledRuns& log : logs)
        if (!log.Empty())
            told(log);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tools_detail
