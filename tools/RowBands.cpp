#include "RowBands.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tools_detail {

namespace {

// The bands of one call, shared with its helpers, which may outlive the call (they
// then find nothing left to take).
struct Bands
{
    Bands(int count_, const std::function<void(int)>* work_)
        : count(count_), work(work_), failures(std::size_t(count_))
    {}

    void Take()
    {
        for (int b = next.fetch_add(1); b < count; b = next.fetch_add(1)) {
            try {
                (*work)(b);
            } catch (...) {
                failures[std::size_t(b)] = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(mutex);
            if (++done == count)
                allDone.notify_all();
        }
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        allDone.wait(lock, [this] { return done == count; });
    }

    const int count;
    const std::function<void(int)>* work; // called only for bands taken before all are done
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable allDone;
    int done = 0;
    std::vector<std::exception_ptr> failures;
};

} // namespace

int WorkingCores()
{
    static const int cores =
        int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kMostBands)));
    return cores;
}

void RunBands(int count, const std::function<void(int)>& work)
{
    if (count <= 1) {
        if (count == 1)
            work(0);
        return;
    }
    const auto bands = std::make_shared<Bands>(count, &work);
    const int helpers = std::min(count, WorkingCores()) - 1;
    for (int i = 0; i < helpers; ++i) {
        try {
            std::thread([bands] { bands->Take(); }).detach();
        } catch (const std::system_error&) {
            break; // the calling thread takes every band left
        }
    }
    bands->Take();
    bands->Wait();
    for (const std::exception_ptr& failure : bands->failures)
        if (failure)
            std::rethrow_exception(failure);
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
