// The times of two sides measured in the same iterations of one benchmark:
// ours and a peer's. Google Benchmark's manual time is ours alone; the
// counters are each side's mean per iteration and ratio = ours / peer, the
// figures bench/run reads, with the CPU time each side took and the
// conditions of the run (machine load, cores the process may use).
#pragma once

#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>

namespace bench {

// A point in wall time and in this process's CPU time (all its threads, the
// software rasteriser's and the glyph workers' included).
struct Stamp {
    std::chrono::steady_clock::time_point wall;
    std::chrono::nanoseconds cpu;
};

inline Stamp Now() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return {std::chrono::steady_clock::now(),
            std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)};
}

// Sets "load" (the one-minute load average as the run ends) and "cores" (the
// cores this process may run on, as taskset left them).
inline void RecordConditions(benchmark::State& state) {
    double load[1];
    if (getloadavg(load, 1) == 1) state.counters["load"] = load[0];
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) state.counters["cores"] = CPU_COUNT(&set);
}

class SideBySide {
public:
    using Clock = std::chrono::steady_clock;

    // One iteration: ours ran from `start` to `between`, the peer from
    // `between` to `end`.
    void Add(benchmark::State& state, const Stamp& start, const Stamp& between, const Stamp& end) {
        ours_ += between.wall - start.wall;
        peer_ += end.wall - between.wall;
        oursCpu_ += between.cpu - start.cpu;
        peerCpu_ += end.cpu - between.cpu;
        state.SetIterationTime(std::chrono::duration<double>(between.wall - start.wall).count());
    }

    // Sets the counters `oursName` and `peerName`, in Period (std::milli,
    // std::micro) per iteration, "ratio", the same for CPU time
    // ("ours_cpu", "peer_cpu" in Period, "cpu_ratio"), and the conditions.
    template <typename Period>
    void Report(benchmark::State& state, const char* oursName, const char* peerName) const {
        const double iterations = static_cast<double>(state.iterations());
        const auto per = [&](auto d) {
            return std::chrono::duration<double, Period>(d).count() / iterations;
        };
        state.counters[oursName] = per(ours_);
        state.counters[peerName] = per(peer_);
        state.counters["ratio"] = per(ours_) / per(peer_);
        state.counters["ours_cpu"] = per(oursCpu_);
        state.counters["peer_cpu"] = per(peerCpu_);
        if (peerCpu_.count() > 0) state.counters["cpu_ratio"] = per(oursCpu_) / per(peerCpu_);
        RecordConditions(state);
    }

private:
    Clock::duration ours_{};
    Clock::duration peer_{};
    std::chrono::nanoseconds oursCpu_{};
    std::chrono::nanoseconds peerCpu_{};
};

}  // namespace bench
