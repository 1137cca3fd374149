#pragma once
/// One shared object handed between threads: an SDK callback stores the ad
/// it got, the main loop takes a copy to show it. Load and Store are whole
/// operations under a small lock, so a reader never sees half a hand-over.

#include <memory>
#include <mutex>
#include <utility>

namespace fps {

template <class T>
class SharedSlot {
public:
    std::shared_ptr<T> load() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return value_;
    }
    void store(std::shared_ptr<T> value) {
        std::shared_ptr<T> old;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            old = std::exchange(value_, std::move(value));
        }
        // The previous ad is released outside the lock.
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

}  // namespace fps
