#pragma once
/// A number that counts up on its label, for the end screens' coins:
/// CountTo(n) shows 0 and rises to n over kDuration seconds of real time
/// (unscaled, so the slow motion of a last kill does not hold it), then
/// stays at n. On the label's own object; the label is a plain decimal
/// integer throughout.

#include "platform/engine/Scene.h"

namespace fps {

class Text;

class CountUpText : public Behaviour {
public:
    static constexpr float kDuration = 1.2f;

    Ref<Text> label;

    /// Starts the count from 0 (n <= 0 shows n at once).
    void CountTo(int n);
    int target() const { return target_; }
    /// The number on the label now.
    int shown() const { return shown_; }
    bool counting() const { return counting_; }

protected:
    void Update() override;

private:
    void Write(int value);
    int target_ = 0;
    int shown_ = 0;
    float elapsed_ = 0;
    bool counting_ = false;
};

}  // namespace fps
