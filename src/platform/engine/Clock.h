#pragma once
/// Where real time comes from: the wall clock for the game, a manual clock for
/// tests and headless runs that step frames with fixed real steps.

#include <chrono>

namespace fps {

class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since some fixed start; never decreases.
    virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

class ManualClock final : public Clock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

}  // namespace fps
