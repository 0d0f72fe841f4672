#include "glyphs/work_ahead.h"

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <system_error>
#include <thread>

namespace glyphs {
namespace {

constexpr std::size_t kMaxThreads = 8;

// Under an address-space limit, one malloc arena for every thread.
void ShareOneArenaUnderAnAddressLimit() {
    if (std::getenv("MALLOC_ARENA_MAX") != nullptr) return;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        mallopt(M_ARENA_MAX, 1);
}

// The threads and their queue. A thread serves the queue until it is empty
// and then ends, so that no thread, stack or arena is held while there is
// nothing to do (an ended thread's arena goes to the next thread). Made on
// first use and never destroyed.
class Threads {
public:
    Threads() : most_(WorkAheadThreads()) { ShareOneArenaUnderAnAddressLimit(); }

    bool Enqueue(const std::shared_ptr<work_ahead::Job>& job) {
        const std::lock_guard lock(mutex_);
        queue_.push_back(job);
        if (running_ < most_) {
            try {
                std::thread([this] { Serve(); }).detach();
                ++running_;
            } catch (const std::system_error&) {
                if (running_ == 0) {
                    queue_.pop_back();
                    return false;
                }
            }
        }
        return true;
    }

private:
    void Serve() {
        for (;;) {
            std::shared_ptr<work_ahead::Job> job;
            {
                const std::lock_guard lock(mutex_);
                if (queue_.empty()) {
                    --running_;
                    return;
                }
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            job->RunIfQueued();
        }
    }

    const std::size_t most_;
    std::mutex mutex_;
    std::deque<std::shared_ptr<work_ahead::Job>> queue_;  // guarded by mutex_
    std::size_t running_ = 0;                             // guarded by mutex_
};

Threads& TheThreads() {
    static Threads* const threads = new Threads;
    return *threads;
}

}  // namespace

std::size_t UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::size_t(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::size_t WorkAheadThreads() {
    // At least two, so that one long job (the driver) leaves room for the others.
    return std::clamp<std::size_t>(UsableProcessors(), 2, kMaxThreads);
}

namespace work_ahead {

bool Job::Claim() {
    const std::lock_guard lock(mutex_);
    if (state_ != State::Queued) return false;
    state_ = State::Running;
    return true;
}

void Job::Finish() {
    std::function<void()> done;
    {
        const std::lock_guard lock(mutex_);
        state_ = State::Done;
        done = std::move(work_);
    }
    changed_.notify_all();
    // What the work held goes here, outside the lock.
}

void Job::WaitUntilDone() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return state_ == State::Done || state_ == State::Dropped; });
}

void Job::RunIfQueued() {
    if (!Claim()) return;
    work_();
    Finish();
}

void Job::RunOrWait() {
    if (Claim()) {
        work_();
        Finish();
    } else {
        WaitUntilDone();
    }
}

void Job::DropOrWait() {
    std::function<void()> dropped;
    {
        std::unique_lock lock(mutex_);
        if (state_ == State::Queued) {
            state_ = State::Dropped;
            dropped = std::move(work_);
        } else {
            changed_.wait(lock, [&] { return state_ != State::Running; });
        }
    }
}

bool Enqueue(const std::shared_ptr<Job>& job) { return TheThreads().Enqueue(job); }

}  // namespace work_ahead
}  // namespace glyphs
