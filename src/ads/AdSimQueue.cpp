/*
 * Runs queued callbacks on a fixed set of threads, timed by a clock that is published from
 * outside. Post puts an item on a lane's heap, SetNow or Release moves the clock, and Run takes
 * the items of its lane that have come due. One mutex guards the heaps, the clock and the flags;
 * it is let go while a callback runs, so callbacks may post more. Shutdown ends all this for good,
 * and later posts are dropped.
 */
#include "ads/AdSimQueue.h"

#include <algorithm>

namespace fps {

namespace {

// The std heap functions keep the greatest item in front, so the order is reversed here to bring
// the earliest there. With equal due times, seq 7 comes out before seq 9.
bool Later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }

}  // namespace

AdSimQueue::AdSimQueue(int lanes, std::uint64_t seed, bool gated)
    : lanes_(static_cast<size_t>(std::clamp(lanes, 1, 16))), gated_(gated) {
    for (size_t i = 0; i < lanes_.size(); ++i) lanes_[i].rng.seed(seed + i * 0x9E3779B97F4A7C15ull);
    for (size_t i = 0; i < lanes_.size(); ++i) lanes_[i].thread = std::thread([this, i] { Run(static_cast<int>(i)); });
}

AdSimQueue::~AdSimQueue() { Shutdown(); }

int AdSimQueue::LaneFor(std::string_view key) const {
    return static_cast<int>(std::hash<std::string_view>{}(key) % lanes_.size());
}

void AdSimQueue::Post(int lane, double delay, std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    Lane& l = lanes_[static_cast<size_t>(std::clamp(lane, 0, lanes() - 1))];
    l.heap.push_back({now_ + std::max(0.0, delay), seq_++, std::move(fn)});
    std::push_heap(l.heap.begin(), l.heap.end(), [](const Item& a, const Item& b) { return Later(a, b); });
    // All lanes wait on this one condition, so notify_one could wake a lane that has nothing to
    // do.
    work_.notify_all();
}

void AdSimQueue::SetNow(double now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (now > now_) now_ = now;
    work_.notify_all();
}

double AdSimQueue::now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

bool AdSimQueue::AnyDueLocked() const {
    for (const Lane& l : lanes_) {
        if (!l.heap.empty() && l.heap.front().due <= now_) return true;
    }
    return false;
}

// The clock starts at 0 and never goes back, so -1 leaves it as it is.
void AdSimQueue::WaitIdle() { Release(-1); }

void AdSimQueue::Release(double now) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (now > now_) now_ = now;
    releasing_ = true;
    work_.notify_all();
    // running_ counts too, because a running callback may still post work that is due at once.
    idle_.wait(lock, [this] { return stopping_ || (running_ == 0 && !AnyDueLocked()); });
    releasing_ = false;
}

void AdSimQueue::Run(int lane) {
    Lane& l = lanes_[static_cast<size_t>(lane)];
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] {
            return stopping_ || ((!gated_ || releasing_) && !l.heap.empty() && l.heap.front().due <= now_);
        });
        if (stopping_) return;
        std::pop_heap(l.heap.begin(), l.heap.end(), [](const Item& a, const Item& b) { return Later(a, b); });
        std::function<void()> fn = std::move(l.heap.back().fn);
        l.heap.pop_back();
        // Raised before the lock is dropped; otherwise Release could find nothing due and return
        // while fn has yet to run.
        ++running_;
        lock.unlock();
        fn();
        fn = nullptr;  // the captures go away outside the lock, too
        lock.lock();
        --running_;
        idle_.notify_all();
    }
}

void AdSimQueue::Shutdown() {
    std::lock_guard<std::mutex> once(shutdownMutex_);
    if (stopped_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        work_.notify_all();
        idle_.notify_all();
    }
    // Joined without holding mutex_, which the lanes need in order to wake and leave.
    for (Lane& l : lanes_) {
        if (!l.thread.joinable()) continue;
        // Never the case in the game; a lane cannot wait for itself.
        if (l.thread.get_id() == std::this_thread::get_id()) {
            l.thread.detach();
        } else {
            l.thread.join();
        }
    }
    std::vector<Item> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Lane& l : lanes_) {
            for (Item& it : l.heap) dropped.push_back(std::move(it));
            l.heap.clear();
        }
    }
    stopped_ = true;
    // `dropped` releases the captured ads here, outside the lock.
}

double AdSimQueue::Draw(int lane) {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    // No lock guards rng, so a draw from another thread would race with the lane's own.
    return d(lanes_[static_cast<size_t>(std::clamp(lane, 0, lanes() - 1))].rng);
}

bool AdSimQueue::OnLaneThread() const {
    const auto self = std::this_thread::get_id();
    for (const Lane& l : lanes_) {
        if (l.thread.get_id() == self) return true;
    }
    return false;
}

void AdSimQueue::Count(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[key];
}

int AdSimQueue::CountOf(std::string_view key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(key);
    // An unknown key reads as 0 and is not added to the map.
    return it == counts_.end() ? 0 : it->second;
}

}  // namespace fps
