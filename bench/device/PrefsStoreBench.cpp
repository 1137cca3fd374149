// Cost of one store write and one store read, call by call, so that the tail
// shows: median, 99th percentile and worst case in microseconds. Goals: a
// write under 50 us at the 99th percentile with no call above 1 ms, a read
// under 0.2 us.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/device/PrefsStore.h"

namespace fps {
namespace {

using Clock = std::chrono::steady_clock;

// A store file in a fresh temporary folder, filled like a played game.
class BenchStore {
public:
    BenchStore() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/frontline-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        folder_ = pattern;
        store_ = PrefsStore::Open(folder_ / "prefs.sqlite").store;
        for (int i = 0; i < 64; ++i) keys_.push_back(std::string("Item").append(std::to_string(i)).append("UpgradedLevel"));
        for (int i = 0; i < 200; ++i) {
            store_->SetInt(std::string("M").append(std::to_string(i % 4)).append("levelUnlocked").append(std::to_string(i)), 1);
        }
        for (const std::string& key : keys_) store_->SetInt(key, 1);
        store_->Checkpoint();
    }
    ~BenchStore() {
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    PrefsStore& store() { return *store_; }
    const std::vector<std::string>& keys() const { return keys_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<PrefsStore> store_;
    std::vector<std::string> keys_;
};

void Report(benchmark::State& state, std::vector<double>& us, bool countStalls = true) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
    if (countStalls) {
        state.counters["over_1ms"] = static_cast<double>(us.end() - std::upper_bound(us.begin(), us.end(), 1000.0));
    }
}

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Involuntary context switches of this thread so far. A call over 1 ms that
// spans one was preempted by the scheduler (a busy machine), not held up by
// the call itself; the benchmarks count those apart.
long Preemptions() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

struct StallCounter {
    int preempted = 0;
    void Add(double us, long switchesBefore) {
        if (us > 1000.0 && Preemptions() != switchesBefore) ++preempted;
    }
    void Report(benchmark::State& state) const { state.counters["over_1ms_preempted"] = preempted; }
};

// One SetInt of a changed value, committed to the file before it returns. The
// log is checkpointed every 1000 writes, outside the timing, as scene loads do.
void BM_PrefsSetInt(benchmark::State& state) {
    BenchStore bench;
    PrefsStore& store = bench.store();
    const auto& keys = bench.keys();
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    StallCounter stalls;
    int i = 0;
    for (auto _ : state) {
        const std::string& key = keys[static_cast<std::size_t>(i) % keys.size()];
        const long switches = Preemptions();
        const auto t0 = Clock::now();
        store.SetInt(key, i + 2);
        const auto t1 = Clock::now();
        samples.push_back(Micros(t1 - t0));
        stalls.Add(samples.back(), switches);
        if (++i % 1000 == 0) {
            state.PauseTiming();
            store.Checkpoint();
            state.ResumeTiming();
        }
    }
    Report(state, samples);
    stalls.Report(state);
}
BENCHMARK(BM_PrefsSetInt)->Iterations(50000)->Unit(benchmark::kMicrosecond);

// One GetInt. A single read is shorter than the clock's resolution, so each
// sample times a batch of 100 reads and counts their mean.
void BM_PrefsGetInt(benchmark::State& state) {
    constexpr int kBatch = 100;
    BenchStore bench;
    const PrefsStore& store = bench.store();
    const auto& keys = bench.keys();
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int k = 0; k < kBatch; ++k) benchmark::DoNotOptimize(store.GetInt(keys[static_cast<std::size_t>(k) % keys.size()]));
        const auto t1 = Clock::now();
        samples.push_back(Micros(t1 - t0) / kBatch);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    Report(state, samples);
}
BENCHMARK(BM_PrefsGetInt)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Checkpoint after a scene's worth of writes (100), as at a scene load.
void BM_PrefsCheckpoint(benchmark::State& state) {
    BenchStore bench;
    PrefsStore& store = bench.store();
    const auto& keys = bench.keys();
    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < 100; ++k, ++i) store.SetInt(keys[static_cast<std::size_t>(i) % keys.size()], i + 2);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        store.Checkpoint();
        samples.push_back(Micros(Clock::now() - t0));
    }
    Report(state, samples, false);
}
BENCHMARK(BM_PrefsCheckpoint)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The disk's own noise, for comparison: the two writes of one log frame
// (frame header and page) with plain pwrite, rewinding every 1000 frames as
// the log restarts. A stall seen here is the machine's, not the store's.
void BM_RawFrameWrite(benchmark::State& state) {
    BenchStore bench;  // only for its folder and the same disk
    const std::string path = bench.store().path().string() + ".raw";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        state.SkipWithError("cannot create the raw file");
        return;
    }
    const std::string header(24, 'h'), page(4096, 'p');
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    StallCounter stalls;
    off_t offset = 0;
    int i = 0;
    for (auto _ : state) {
        const long switches = Preemptions();
        const auto t0 = Clock::now();
        bool ok = ::pwrite(fd, header.data(), header.size(), offset) == static_cast<ssize_t>(header.size());
        ok = ok && ::pwrite(fd, page.data(), page.size(), offset + 24) == static_cast<ssize_t>(page.size());
        samples.push_back(Micros(Clock::now() - t0));
        stalls.Add(samples.back(), switches);
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
        offset += 24 + 4096;
        if (++i % 1000 == 0) {
            state.PauseTiming();
            ::fdatasync(fd);
            offset = 0;
            state.ResumeTiming();
        }
    }
    ::close(fd);
    ::unlink(path.c_str());
    Report(state, samples);
    stalls.Report(state);
}
BENCHMARK(BM_RawFrameWrite)->Iterations(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fps

BENCHMARK_MAIN();
