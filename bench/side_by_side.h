// The times of two sides measured in the same iterations of one benchmark:
// ours and a peer's. Google Benchmark's manual time is ours alone; the
// counters are each side's mean per iteration and ratio = ours / peer, the
// figures bench/run reads.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

class SideBySide {
public:
    using Clock = std::chrono::steady_clock;

    // One iteration: ours ran from `start` to `between`, the peer from
    // `between` to `end`.
    void Add(benchmark::State& state, Clock::time_point start, Clock::time_point between,
             Clock::time_point end) {
        ours_ += between - start;
        peer_ += end - between;
        state.SetIterationTime(std::chrono::duration<double>(between - start).count());
    }

    // Sets the counters `oursName` and `peerName`, in Period (std::milli,
    // std::micro) per iteration, and "ratio".
    template <typename Period>
    void Report(benchmark::State& state, const char* oursName, const char* peerName) const {
        const double iterations = static_cast<double>(state.iterations());
        const double ours = std::chrono::duration<double, Period>(ours_).count() / iterations;
        const double peer = std::chrono::duration<double, Period>(peer_).count() / iterations;
        state.counters[oursName] = ours;
        state.counters[peerName] = peer;
        state.counters["ratio"] = ours / peer;
    }

private:
    Clock::duration ours_{};
    Clock::duration peer_{};
};

}  // namespace bench
