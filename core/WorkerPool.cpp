#include "WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Threads at most, the caller included: a paint of a fitted view is done in
// a quarter of a millisecond by this many, and more only add waking threads.
constexpr int kMostWorkers = 8;

// One call of RunParts: its parts go to whoever takes them first, the
// calling thread included, so no part ever waits for a busy core.
struct Job
{
    const std::function<void(int)>* work = nullptr;
    int parts = 0;
    int taken = 0;       // parts handed out so far
    int unfinished = 0;  // parts not yet done
    Job* next = nullptr; // the queue of jobs with parts to hand out
    std::condition_variable done;
    std::mutex failureMutex;
    std::exception_ptr failure; // the first part's that threw

    void RunPart(int k) noexcept
    {
        try {
            (*work)(k);
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    }
};

// Helper threads made once, asleep while there is nothing to do. A job waits
// in the queue until every part is taken; a helper that finishes the last
// part wakes the caller.
class WorkerPool
{
public:
    static WorkerPool& Shared()
    {
        static WorkerPool pool;
        return pool;
    }

    // The calling thread and the helpers together.
    int Workers() const { return int(m_helpers.size()) + 1; }

    void Run(Job& job)
    {
        std::unique_lock lock(m_mutex);
        job.unfinished = job.parts;
        Enqueue(job);
        // Woken with the lock still held, a helper would only wait for it.
        lock.unlock();
        for (int k = 1; k < job.parts; ++k)
            m_wake.notify_one();
        lock.lock();
        for (int k; (k = TakePart(job)) >= 0;) {
            lock.unlock();
            job.RunPart(k);
            lock.lock();
            --job.unfinished;
        }
        job.done.wait(lock, [&] { return job.unfinished == 0; });
    }

    ~WorkerPool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& helper : m_helpers)
            helper.join();
    }

private:
    WorkerPool()
    {
        const unsigned cores = std::thread::hardware_concurrency();
        try {
            for (unsigned k = 1; k < std::min(cores, unsigned(kMostWorkers)); ++k)
                m_helpers.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
            // Fewer helpers, or none: the callers do the rest themselves.
        }
    }

    void Enqueue(Job& job)
    {
        job.next = nullptr;
        (m_last ? m_last->next : m_first) = &job;
        m_last = &job;
    }

    // The next part of job for this thread, or -1 when all are taken; the
    // job leaves the queue with its last part. Called with the lock held.
    int TakePart(Job& job)
    {
        if (job.taken == job.parts)
            return -1;
        const int k = job.taken++;
        if (job.taken == job.parts)
            Dequeue(job);
        return k;
    }

    void Dequeue(Job& job)
    {
        Job** link = &m_first;
        Job* previous = nullptr;
        while (*link != &job) {
            previous = *link;
            link = &previous->next;
        }
        *link = job.next;
        if (m_last == &job)
            m_last = previous;
    }

    void Serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || m_first; });
            if (!m_first)
                return;
            Job& job = *m_first;
            const int k = TakePart(job);
            lock.unlock();
            job.RunPart(k);
            lock.lock();
            if (--job.unfinished == 0)
                job.done.notify_one();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    Job* m_first = nullptr;
    Job* m_last = nullptr;
    bool m_stopping = false;
    std::vector<std::thread> m_helpers;
};

} // namespace

int PartWorkers()
{
    return WorkerPool::Shared().Workers();
}

void RunParts(int parts, const std::function<void(int)>& work)
{
    if (parts <= 1) {
        if (parts == 1)
            work(0);
        return;
    }
    Job job;
    job.work = &work;
    job.parts = parts;
    WorkerPool::Shared().Run(job);
    if (job.failure)
        std::rethrow_exception(job.failure);
}
