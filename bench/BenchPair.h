// Our code against the bare engine (or bare Qt) doing the same work, interleaved: each
// iteration runs both, in alternating order, and times each on its own. Reported per
// iteration: bare_ms, ours_ms and ratio = ours / bare.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>

namespace bench {

enum class Clock { Wall, Cpu };

struct Side {
    std::function<void()> run;              // timed
    std::function<void()> before = [] {};  // not timed
    std::function<void()> after = [] {};   // not timed
};

inline double Seconds(Clock clock)
{
    if (clock == Clock::Wall)
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

inline double Timed(Clock clock, const Side& side)
{
    side.before();
    const double start = Seconds(clock);
    side.run();
    const double spent = Seconds(clock) - start;
    side.after();
    return spent;
}

// Register with ->UseManualTime() and a fixed ->Iterations(n). The counters are named
// after the two sides.
inline void RunPair(benchmark::State& state, Clock clock, const Side& bare, const Side& ours,
                    const std::string& bareName = "bare", const std::string& oursName = "ours")
{
    double tBare = 0, tOurs = 0;
    bool oursFirst = false;
    for (auto _ : state) {
        double b, o;
        if (oursFirst) {
            o = Timed(clock, ours);
            b = Timed(clock, bare);
        } else {
            b = Timed(clock, bare);
            o = Timed(clock, ours);
        }
        oursFirst = !oursFirst;
        tBare += b;
        tOurs += o;
        state.SetIterationTime(b + o);
    }
    const double n = double(state.iterations());
    state.counters[bareName + "_ms"] = tBare / n * 1e3;
    state.counters[oursName + "_ms"] = tOurs / n * 1e3;
    state.counters["ratio"] = tBare > 0 ? tOurs / tBare : 0;
}

// The benchmark program's main, after the Qt application is made.
inline int RunAll(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
