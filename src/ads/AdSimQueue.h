#pragma once
/// The threads of the simulated ad networks: callbacks are queued with a due
/// time and run on SDK threads ("lanes") once the simulated clock has reached
/// it. The clock is real time as the main loop publishes it (SetNow, once a
/// frame), so latencies follow the game's clock and tests can fix it.
///
/// Each lane is one thread with its own queue; callbacks of one lane run in
/// due-time order (equal times in posting order), so the events of one ad keep
/// their order while different ads may call back at the same time.
///
/// Threads: every member may be called from any thread, except Draw (the
/// lane's own thread) and Shutdown / WaitIdle (never from a lane).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fps {

class AdSimQueue {
public:
    /// `lanes` threads (clamped to 1..16); `seed` seeds each lane's draws.
    /// A `gated` queue runs callbacks only inside Release, so they happen at
    /// a fixed point of the frame (tests).
    AdSimQueue(int lanes, std::uint64_t seed, bool gated = false);
    /// Shuts down.
    ~AdSimQueue();
    AdSimQueue(const AdSimQueue&) = delete;
    AdSimQueue& operator=(const AdSimQueue&) = delete;

    int lanes() const { return static_cast<int>(lanes_.size()); }
    /// The lane that serves callbacks about `key` (an ad unit or a placement).
    int LaneFor(std::string_view key) const;

    /// Runs `fn` on `lane`'s thread once the clock reaches now() + delay
    /// (seconds, negative counts as 0). Dropped after Shutdown.
    void Post(int lane, double delay, std::function<void()> fn);

    /// Publishes the clock (seconds of real time; never goes back).
    void SetNow(double now);
    double now() const;
    /// Blocks until no callback is due and none is running (a gated queue runs them meanwhile).
    void WaitIdle();
    /// Publishes the clock and blocks until every callback due by then (and
    /// every one they queue that is due) has run. The only way a gated queue runs.
    void Release(double now);

    /// Stops the threads, dropping queued callbacks; returns once none runs.
    void Shutdown();
    bool stopped() const { return stopped_.load(); }

    /// A uniform draw in [0, 1) from `lane`'s generator; call only on that lane.
    double Draw(int lane);
    /// Whether the calling thread is one of the lanes.
    bool OnLaneThread() const;

    /// Named counters for tests and the log (loads, shows, initializations).
    void Count(const std::string& key);
    int CountOf(std::string_view key) const;

    /// Rewards earned by videos watched to their end, and those whose callback has reached the game.
    void NoteRewardEarned() { ++rewardsEarned_; }
    void NoteRewardDelivered() { ++rewardsDelivered_; }
    int rewardsEarned() const { return rewardsEarned_.load(); }
    int rewardsDelivered() const { return rewardsDelivered_.load(); }

private:
    struct Item {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    struct Lane {
        std::vector<Item> heap;  // min-heap on (due, seq)
        std::mt19937_64 rng;
        std::thread thread;
    };
    void Run(int lane);
    bool AnyDueLocked() const;

    std::mutex shutdownMutex_;
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::vector<Lane> lanes_;
    double now_ = 0;
    std::uint64_t seq_ = 0;
    int running_ = 0;
    bool stopping_ = false;
    bool gated_ = false;
    bool releasing_ = false;
    std::atomic<bool> stopped_{false};
    std::atomic<int> rewardsEarned_{0};
    std::atomic<int> rewardsDelivered_{0};
    std::map<std::string, int, std::less<>> counts_;
};

}  // namespace fps
