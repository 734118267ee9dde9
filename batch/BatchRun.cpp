/*
 * Carries out a parsed batch command: loads the second pictures of multiply steps, makes the
 * output folder and spreads the planned pages over worker threads. The workers draw page numbers
 * from a shared counter, pass the memory gate, do the page and post one outcome for it to a locked
 * queue. The calling thread empties that queue and does the printing, so failures and the progress
 * line do not mix. The result is 0 when nothing failed, else 1.
 */
#include "BatchRun.h"

#include "MemoryGate.h"
#include "PageWork.h"
#include "ProgressLine.h"
#include "core/Bitmap32.h"
#include "core/FileNames.h"
#include "core/MemoryBudget.h"
#include "core/PictureFile.h"
#include "core/PictureMessages.h"

#include <QDir>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Clock = ProgressLine::Clock;

// Messages from the workers to the thread that prints: a page done, with its failure.
class Outcomes
{
public:
    struct Outcome
    {
        Clock::time_point when;
        QString failure; // empty: written
    };

    void Add(QString failure)
    {
        {
            std::lock_guard lock(m_mutex);
            m_outcomes.push_back({Clock::now(), std::move(failure)});
        }
        m_arrived.notify_one();
    }

    // What arrived until now, waiting up to timeout for the first.
    std::deque<Outcome> Take(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        // The predicate covers spurious wake-ups and outcomes added before the wait began. After a
        // timeout the returned deque is empty.
        m_arrived.wait_for(lock, timeout, [&] { return !m_outcomes.empty(); });
        return std::exchange(m_outcomes, {});
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Outcome> m_outcomes;
};

class Terminal
{
public:
    Terminal(std::FILE* err, bool progress) : m_err(err), m_progress(progress) {}

    void Failure(const QString& message)
    {
        if (m_progress)
            std::fputs("\r\033[K", m_err); // the progress line gives way
        std::fprintf(m_err, "farbkorn-batch: %s\n", message.toLocal8Bit().constData());
        std::fflush(m_err);
    }

    void Progress(const QString& text)
    {
        if (!m_progress)
            return;
        // Returns to the line's start and clears it, with no newline, so each call overwrites the
        // last; the flush makes it show at once.
        std::fprintf(m_err, "\r\033[K%s", text.toLocal8Bit().constData());
        std::fflush(m_err);
    }

    void EndProgress()
    {
        if (m_progress)
            std::fputs("\n", m_err);
    }

private:
    std::FILE* m_err;
    bool m_progress;
};

QString Problem(const std::exception_ptr& error)
{
    try {
        // Rethrowing sorts the stored exception by type. bad_alloc derives from std::exception, so
        // its handler must stand first or the out-of-memory text would not be used.
        std::rethrow_exception(error);
    } catch (const PictureError& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return PictureMessages::OutOfMemory();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
}

// Most reasons name their file already; those that do not (a picture too big) get its
// name in front.
QString Named(const QString& file, const QString& reason)
{
    const QString native = ShownFileName(file);
    return reason.contains(native) ? reason : QStringLiteral("„%1“: %2").arg(native, reason);
}

// Each multiply step's second picture, read once even when named twice. Throws the
// reader's PictureError.
std::vector<ToolStep> ToolSteps(const BatchCommand& command)
{
    std::map<QString, std::shared_ptr<const TBitmap32>> seconds;
    std::vector<ToolStep> steps;
    for (const BatchStep& step : command.steps) {
        steps.push_back(step.tool);
        if (step.secondPicture.isEmpty())
            continue;
        // A reference into the map, so filling it also keeps the picture for later steps with the
        // same path. Paths are compared as written; two spellings of one file are read twice.
        std::shared_ptr<const TBitmap32>& second = seconds[step.secondPicture];
        if (!second) {
            auto read = std::make_shared<TBitmap32>();
            try {
                LoadPicture(*read, step.secondPicture);
            } catch (const PictureError& e) {
                throw PictureError(Named(step.secondPicture, e.message()));
            }
            second = std::move(read);
        }
        steps.back() = MultiplyStep{second};
    }
    return steps;
}

int WorkerCount(const BatchCommand& command, std::size_t pages)
{
    // Never more workers than pages: 8 jobs for 3 pages give 3 threads. The max keeps one worker
    // when the core count cannot be told.
    const int wanted = command.jobs > 0 ? command.jobs : std::max(1, QThread::idealThreadCount());
    return int(std::min<std::size_t>(std::size_t(wanted), pages));
}

// Works on the pages in parallel; the calling thread prints.
int WorkOnPages(const std::vector<PagePlan>& plans, const std::vector<ToolStep>& steps,
                const BatchCommand& command, Terminal& terminal)
{
    MemoryGate gate(AvailableMemory());
    Outcomes outcomes;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < plans.size();) {
            const PagePlan& plan = plans[i];
            // A page that already failed in planning still posts its outcome, because the printing
            // loop waits for exactly one per page.
            if (!plan.problem.isEmpty()) {
                outcomes.Add(plan.problem);
                continue;
            }
            const std::uint64_t bytes = PageBytes(plan.input);
            gate.Enter(bytes);
            QString failure;
            // An exception leaving a thread's function would end the program. Catching it here
            // also makes sure that Leave gets the same bytes as Enter.
            try {
                WorkOnPage(plan, steps, command.overwrite);
            } catch (...) {
                failure = Named(plan.input, Problem(std::current_exception()));
            }
            gate.Leave(bytes);
            outcomes.Add(failure);
        }
    };
    std::vector<std::thread> workers;
    for (int n = WorkerCount(command, plans.size()); n > 0; --n)
        workers.emplace_back(work);

    ProgressLine line(int(plans.size()), Clock::now());
    int done = 0;
    int failed = 0;
    terminal.Progress(line.Text(Clock::now()));
    // The 500 ms limit refreshes the progress line even while no page finishes.
    while (done < int(plans.size())) {
        for (const auto& outcome : outcomes.Take(std::chrono::milliseconds(500))) {
            ++done;
            line.FileDone(outcome.when);
            if (!outcome.failure.isEmpty()) {
                ++failed;
                terminal.Failure(outcome.failure);
            }
        }
        terminal.Progress(line.Text(Clock::now()));
    }
    // The outcomes are all in, but workers may still be leaving their loop, which uses locals of
    // this function; they must be joined before it returns.
    for (std::thread& worker : workers)
        worker.join();
    terminal.EndProgress();
    if (failed > 0)
        terminal.Failure(
            QStringLiteral("%1 von %2 Bildern nicht geschrieben.").arg(failed).arg(plans.size()));
    return failed > 0 ? 1 : 0;
}

} // namespace

int RunBatch(const BatchCommand& command, std::FILE* err, bool progress)
{
    Terminal terminal(err, progress);
    std::vector<ToolStep> steps;
    try {
        steps = ToolSteps(command);
    } catch (...) {
        terminal.Failure(Problem(std::current_exception()));
        return 1;
    }
    // Made only after the second pictures were read, so an unreadable one ends the run without
    // leaving a new folder.
    if (!command.inPlace && !MakeFolderPath(command.outputDir)) {
        terminal.Failure(QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.")
                             .arg(ShownFileName(command.outputDir)));
        return 1;
    }
    return WorkOnPages(PlanPages(command), steps, command, terminal);
}
