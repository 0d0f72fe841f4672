// Work started ahead of the moment its result is needed, on a few threads the
// whole process shares: at start-up the font configuration, the OpenGL
// driver, the outline glyphs of a panel's default font and a texture file,
// and the glyph workers of an outline font build. A thread of its own for
// each would reserve a malloc arena of its own for each; these threads are
// bounded (WorkAheadThreads), and under an address-space limit
// (RLIMIT_AS, `ulimit -v`) every thread shares one arena (M_ARENA_MAX 1,
// unless MALLOC_ARENA_MAX says otherwise), since there the 64 MiB each arena
// reserves is what runs out first.
//
// Whoever needs the result takes it: a job no thread has started yet is done
// right there by the taker, so that taking never waits on a queue, and a job
// dropped before it started never runs.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace glyphs {

// Processors this thread may run on: those of its affinity mask (a process
// pinned to two cores gains nothing from more threads), else the machine's.
std::size_t UsableProcessors();

// The most threads that run work ahead at once.
std::size_t WorkAheadThreads();

namespace work_ahead {

// One job's state, shared by its owner and the thread that runs it.
class Job {
public:
    explicit Job(std::function<void()> work) : work_(std::move(work)) {}
    // Runs the work when nobody has started or dropped it yet.
    void RunIfQueued();
    // Runs it here when nobody has started it, else waits until it is done.
    void RunOrWait();
    // A job not started yet never runs; a running one is waited for.
    void DropOrWait();

private:
    enum class State { Queued, Running, Done, Dropped };
    bool Claim();  // Queued to Running, by the caller
    void Finish();
    void WaitUntilDone();

    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Queued;  // guarded by mutex_
    std::function<void()> work_;   // released once done or dropped
};

// Hands `job` to the threads; false when no thread can run it (none could
// be started): the owner then does the work itself when it takes it.
bool Enqueue(const std::shared_ptr<Job>& job);

}  // namespace work_ahead

// The result of `work`, computed ahead. Move-only; destroying it drops work
// not started yet and waits for work running.
template <typename T>
class WorkAhead {
public:
    WorkAhead() = default;
    explicit WorkAhead(std::function<T()> work) {
        auto result = std::make_shared<Result>();
        auto job = std::make_shared<work_ahead::Job>([result, work = std::move(work)] {
            try {
                result->value.emplace(work());
            } catch (...) {
                result->error = std::current_exception();
            }
        });
        work_ahead::Enqueue(job);  // else Take does the work
        result_ = std::move(result);
        job_ = std::move(job);
    }
    WorkAhead(WorkAhead&&) noexcept = default;
    WorkAhead& operator=(WorkAhead&& other) noexcept {
        if (this != &other) {
            Drop();
            job_ = std::move(other.job_);
            result_ = std::move(other.result_);
        }
        return *this;
    }
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;
    ~WorkAhead() { Drop(); }

    // Whether there is a result to take.
    bool Valid() const { return job_ != nullptr; }

    // The result: waited for, or computed here when no thread has started
    // it. Rethrows what the work threw. Valid() is false afterwards.
    T Take() {
        job_->RunOrWait();
        job_.reset();
        const std::shared_ptr<Result> result = std::move(result_);
        if (result->error) std::rethrow_exception(result->error);
        return std::move(*result->value);
    }

    // Gives the result up: the work never runs when no thread has started it.
    void Drop() {
        if (job_ != nullptr) job_->DropOrWait();
        job_.reset();
        result_.reset();
    }

private:
    struct Result {
        std::optional<T> value;
        std::exception_ptr error;
    };
    std::shared_ptr<work_ahead::Job> job_;
    std::shared_ptr<Result> result_;
};

}  // namespace glyphs
