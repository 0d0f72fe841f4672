// Work run ahead on the shared threads: bounded, taken by whoever needs it,
// dropped when nobody does, and one malloc arena under an address limit.
#include "glyphs/work_ahead.h"

#include "address_sanitizer.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using glyphs::WorkAhead;

// A gate the blocking jobs wait at, and a count of those that reached it.
class Gate {
public:
    void Arrive() {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    void WaitForArrivals(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return arrived_ >= n; });
    }
    void Open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    bool open_ = false;
};

TEST(WorkAhead, AtMostTheBoundRunsAtOnceAndATakerDoesQueuedWorkItself) {
    const int bound = int(glyphs::WorkAheadThreads());
    ASSERT_GE(bound, 2);
    Gate gate;
    std::atomic<int> running{0}, most{0};
    std::vector<WorkAhead<std::thread::id>> blockers;
    for (int i = 0; i < bound; ++i)
        blockers.emplace_back([&] {
            most = std::max(most.load(), ++running);
            gate.Arrive();
            --running;
            return std::this_thread::get_id();
        });
    gate.WaitForArrivals(bound);  // every thread there is holds a blocker

    WorkAhead<std::thread::id> queued([] { return std::this_thread::get_id(); });
    EXPECT_EQ(queued.Take(), std::this_thread::get_id());
    EXPECT_FALSE(queued.Valid());

    gate.Open();
    for (auto& b : blockers) EXPECT_NE(b.Take(), std::this_thread::get_id());
    EXPECT_EQ(most.load(), bound);
}

TEST(WorkAhead, DroppedWorkNeverRunsAndTakenWorkRethrows) {
    const int bound = int(glyphs::WorkAheadThreads());
    Gate gate;
    std::vector<WorkAhead<int>> blockers;
    for (int i = 0; i < bound; ++i)
        blockers.emplace_back([&] {
            gate.Arrive();
            return 0;
        });
    gate.WaitForArrivals(bound);

    std::atomic<bool> ran{false};
    {
        WorkAhead<int> dropped([&] {
            ran = true;
            return 1;
        });
    }  // destroyed while queued
    WorkAhead<int> replaced([&] {
        ran = true;
        return 2;
    });
    replaced = WorkAhead<int>([] { return 3; });  // the first is dropped
    WorkAhead<int> failing([]() -> int { throw std::runtime_error("no"); });
    gate.Open();
    blockers.clear();  // waits for them; the queue behind them is served next

    EXPECT_EQ(replaced.Take(), 3);
    EXPECT_THROW(failing.Take(), std::runtime_error);
    // Whatever was queued behind the blockers has been served by now.
    WorkAhead<int> last([] { return 4; });
    EXPECT_EQ(last.Take(), 4);
    EXPECT_FALSE(ran.load());
}

// The malloc arenas glibc reports (malloc_info's <heap nr=...> entries)
// after every work thread has allocated.
int ArenasAfterWorkOnEveryThread() {
    const int bound = int(glyphs::WorkAheadThreads());
    Gate gate;
    std::vector<WorkAhead<int>> jobs;
    for (int i = 0; i < bound; ++i)
        jobs.emplace_back([&] {
            std::vector<char> memory(4096);  // the thread's first allocations
            gate.Arrive();
            return int(memory.size());
        });
    gate.WaitForArrivals(bound);
    gate.Open();
    jobs.clear();
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    malloc_info(0, out);
    std::fclose(out);
    int heaps = 0;
    for (const char* p = text; (p = std::strstr(p, "<heap nr=")) != nullptr; ++p) ++heaps;
    std::free(text);
    return heaps;
}

// The same with a finite address-space limit, far above what the process uses.
int ArenasUnderAnAddressLimit() {
    const rlimit limit{rlim_t(64) << 30, rlim_t(64) << 30};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return -1;
    return ArenasAfterWorkOnEveryThread();
}

TEST(WorkAheadDeathTest, ThreadsShareOneArenaUnderAnAddressSpaceLimit) {
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's allocator replaces glibc's arenas";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::unsetenv("MALLOC_ARENA_MAX");
    EXPECT_EXIT(std::exit(ArenasUnderAnAddressLimit()), ::testing::ExitedWithCode(1), "");
    // Without a limit each thread takes an arena of its own, as glibc does.
    EXPECT_EXIT(std::exit(ArenasAfterWorkOnEveryThread() > 1 ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
}

}  // namespace
