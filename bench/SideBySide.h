#pragma once
// Ours against the raw library on the same work, in the same program and the
// same world: the two are run by turns (ours, raw, ours, raw...) so that a
// busy neighbour on a shared machine slows both alike, each turn is timed in
// the thread's CPU time (time spent preempted does not count), and the
// figures are the medians of the turns with their spread, next to the
// machine's load average while they ran. Used by the benchmark programs; the
// performance report reads the counters they set.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <ctime>
#include <vector>

namespace fps::bench {

/// The 1-minute load average, or -1 where /proc/loadavg cannot be read.
inline double LoadAverage() {
    double load = -1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

struct Spread {
    double median = 0, min = 0, max = 0;
};

inline Spread Summarize(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    s.min = values.front();
    s.max = values.back();
    return s;
}

/// Percentile p (0..100) of `values`, nearest rank.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = p / 100.0 * static_cast<double>(values.size());
    std::size_t i = rank <= 1 ? 0 : static_cast<std::size_t>(rank + 0.999999) - 1;
    return values[std::min(i, values.size() - 1)];
}

/// CPU time this thread has used, in microseconds (a preempted thread's
/// wait does not count, unlike wall time).
inline double ThreadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) * 1e-3;
}

template <class F>
double TimeMicros(F&& work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

/// The thread's CPU time `work` took, in microseconds.
template <class F>
double CpuMicros(F&& work) {
    const double t0 = ThreadCpuMicros();
    work();
    return ThreadCpuMicros() - t0;
}

struct Comparison {
    Spread ours, raw, ratio;  // microseconds per turn; ratio = ours / raw per pair of turns
    int turns = 0;
    double loadBefore = 0, loadAfter = 0;
};

/// Runs `ours` and `raw` by turns, `turns` times each (at least 5), after one
/// untimed warm-up of each.
template <class Ours, class Raw>
Comparison Compare(int turns, Ours&& ours, Raw&& raw) {
    turns = std::max(turns, 5);
    Comparison c;
    c.turns = turns;
    c.loadBefore = LoadAverage();
    ours();
    raw();
    std::vector<double> a, b, r;
    for (int i = 0; i < turns; ++i) {
        // Alternate which goes first too, so neither always follows the other.
        double ta, tb;
        if (i % 2 == 0) {
            ta = CpuMicros(ours);
            tb = CpuMicros(raw);
        } else {
            tb = CpuMicros(raw);
            ta = CpuMicros(ours);
        }
        a.push_back(ta);
        b.push_back(tb);
        r.push_back(tb > 0 ? ta / tb : 0);
    }
    c.ours = Summarize(a);
    c.raw = Summarize(b);
    c.ratio = Summarize(r);
    c.loadAfter = LoadAverage();
    return c;
}

/// Puts a comparison into a benchmark's counters (and its label), per item
/// when `items` > 1: ours_us, raw_us (medians), their min and max, ratio
/// (median of the per-turn ratios) with ratio_min and ratio_max, turns, load.
inline void Report(benchmark::State& state, const Comparison& c, double items = 1) {
    state.counters["ours_us"] = c.ours.median / items;
    state.counters["ours_min_us"] = c.ours.min / items;
    state.counters["ours_max_us"] = c.ours.max / items;
    state.counters["raw_us"] = c.raw.median / items;
    state.counters["raw_min_us"] = c.raw.min / items;
    state.counters["raw_max_us"] = c.raw.max / items;
    state.counters["ratio"] = c.ratio.median;
    state.counters["ratio_min"] = c.ratio.min;
    state.counters["ratio_max"] = c.ratio.max;
    state.counters["turns"] = c.turns;
    state.counters["load"] = std::max(c.loadBefore, c.loadAfter);
    char label[96];
    std::snprintf(label, sizeof label, "ours/raw %.2fx (%.2f..%.2f), load %.2f", c.ratio.median, c.ratio.min,
                  c.ratio.max, std::max(c.loadBefore, c.loadAfter));
    state.SetLabel(label);
}

}  // namespace fps::bench
