// Our code against the bare engine (or bare Qt) doing the same work, interleaved: each
// iteration runs both, in alternating order, and times each on its own. Reported over the
// iterations: the median of each side (bare_ms, ours_ms), the median of the per-iteration
// ratios ours / bare (ratio) and their interquartile range (ratio_q1, ratio_q3).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace bench {

enum class Clock { Wall, Cpu };

struct Side {
    std::function<void()> run;              // timed
    std::function<void()> before = [] {};  // not timed
    std::function<void()> after = [] {};   // not timed
};

// One iteration's times, in seconds.
struct Pair {
    double bare;
    double ours;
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

// The value at fraction q (0 to 1) of the sorted values, interpolated between neighbours.
inline double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const auto below = std::size_t(at);
    if (below + 1 >= values.size())
        return values.back();
    return values[below] + (at - double(below)) * (values[below + 1] - values[below]);
}

inline double Median(std::vector<double> values)
{
    return Quantile(std::move(values), 0.5);
}

// Sets the counters of the iterations' pairs; `scale` turns seconds into the unit of the
// two times (milliseconds by default).
inline void Report(benchmark::State& state, const std::vector<Pair>& pairs, const std::string& bareName = "bare",
                   const std::string& oursName = "ours", double scale = 1e3)
{
    std::vector<double> bare, ours, ratios;
    for (const Pair& p : pairs) {
        bare.push_back(p.bare);
        ours.push_back(p.ours);
        if (p.bare > 0)
            ratios.push_back(p.ours / p.bare);
    }
    state.counters[bareName + "_ms"] = Median(bare) * scale;
    state.counters[oursName + "_ms"] = Median(ours) * scale;
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_q1"] = Quantile(ratios, 0.25);
    state.counters["ratio_q3"] = Quantile(ratios, 0.75);
}

// Each side gives the seconds it measured itself (a child process's own figure, say).
inline std::vector<Pair> RunMeasuredPair(benchmark::State& state, const std::function<double()>& bare,
                                         const std::function<double()>& ours, const std::string& bareName = "bare",
                                         const std::string& oursName = "ours")
{
    std::vector<Pair> pairs;
    bool oursFirst = false;
    for (auto _ : state) {
        Pair p{};
        if (oursFirst) {
            p.ours = ours();
            p.bare = bare();
        } else {
            p.bare = bare();
            p.ours = ours();
        }
        oursFirst = !oursFirst;
        pairs.push_back(p);
        state.SetIterationTime(p.bare + p.ours);
    }
    Report(state, pairs, bareName, oursName);
    return pairs;
}

// Register with ->UseManualTime() and a fixed ->Iterations(n) (enough for a median). The
// counters are named after the two sides; the pairs are returned for counters of one's own.
inline std::vector<Pair> RunPair(benchmark::State& state, Clock clock, const Side& bare, const Side& ours,
                                 const std::string& bareName = "bare", const std::string& oursName = "ours")
{
    return RunMeasuredPair(
        state, [&] { return Timed(clock, bare); }, [&] { return Timed(clock, ours); }, bareName, oursName);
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
