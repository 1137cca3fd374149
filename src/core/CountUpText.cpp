/*
 * Drives the label from elapsed unscaled time: CountTo resets the state, and Update recomputes the
 * eased value each frame until kDuration has passed.
 */
#include "core/CountUpText.h"

#include <cmath>
#include <string>

#include "platform/ui/Text.h"

namespace fps {

void CountUpText::Write(int value) {
    shown_ = value;
    if (Text* t = label.get()) t->text = std::to_string(value);
}

void CountUpText::CountTo(int n) {
    target_ = n;
    elapsed_ = 0;
    counting_ = n > 0;
    Write(counting_ ? 0 : n);
}

void CountUpText::Update() {
    if (!counting_) return;
    elapsed_ += Time::unscaledDeltaTime();
    const float f = elapsed_ / kDuration;
    if (f >= 1) {
        counting_ = false;
        // Writes the integer itself, so the final number carries no float rounding.
        Write(target_);
        return;
    }
    // Eases out: quick at first, settling on the total.
    const float eased = 1 - (1 - f) * (1 - f);
    // Halfway through, f = 0.5 gives eased = 0.75, so a target of 100 shows 75.
    const int value = static_cast<int>(std::floor(static_cast<float>(target_) * eased));
    if (value != shown_) Write(value);
}

}  // namespace fps
