/*
 * Gathers button, move and look input as it arrives and publishes it once per frame as flags that
 * gameplay code reads. Setters fill held_, pressedSinceLatch_ and the pending look; at frame start
 * the input system latches the shared named axes, then each enabled InputState. The on-screen
 * button handlers write the fire and zoom flags at once and mirror them in held_, so the next
 * Latch agrees with them. Named axes live in one static list shared by the whole process.
 */
#include "kit/InputState.h"

#include <algorithm>
#include <vector>

#include "kit/PlayerHooks.h"

namespace fps {

namespace {

// Latches every live InputState at the start of the frame, before any
// FixedUpdate or Update reads the flags.
class KitInputSystem final : public EngineSystem {
public:
    void Add(InputState* s) {
        // Each input may be listed once: a second Latch in the same frame would wipe the presses
        // found by the first.
        if (std::find(inputs_.begin(), inputs_.end(), s) == inputs_.end()) inputs_.push_back(s);
    }
    void Remove(InputState* s) { inputs_.erase(std::remove(inputs_.begin(), inputs_.end(), s), inputs_.end()); }
    void OnBeginFrame() override {
        InputState::LatchAxes();
        for (InputState* s : inputs_) s->Latch();
    }

private:
    std::vector<InputState*> inputs_;
};

struct Axis {
    std::string name;
    float value = 0;
    float pending = 0;
    bool delta = false;
};

std::vector<Axis>& Axes() {
    static std::vector<Axis> axes;
    return axes;
}

Axis& FindOrAdd(std::string_view name) {
    auto& axes = Axes();
    for (Axis& a : axes) {
        if (a.name == name) return a;
    }
    // May reallocate the list, so a returned reference is good until the next axis is added.
    axes.push_back({std::string(name)});
    return axes.back();
}

// The flag pairs each button writes; null where a button has no flag of that kind.
struct FlagSlots {
    bool InputState::*hold;
    bool InputState::*press;
};

// Latch pairs row i with held_[i], so the rows must follow the order of the button indices.
constexpr std::array<FlagSlots, kInputButtonCount> kFlags{{
    {&InputState::fireHold, &InputState::firePress},
    {&InputState::zoomHold, nullptr},
    {&InputState::useHold, nullptr},
    {nullptr, &InputState::bulletTimePress},
    {&InputState::toggleCameraHold, &InputState::toggleCameraPress},
    {&InputState::grenadeHold, nullptr},
    {nullptr, &InputState::meleePress},
    {nullptr, &InputState::reloadPress},
    {&InputState::jumpHold, &InputState::jumpPress},
    {nullptr, &InputState::crouchPress},
    {nullptr, &InputState::pronePress},
    {&InputState::sprintHold, nullptr},
    {&InputState::leanLeftHold, nullptr},
    {&InputState::leanRightHold, nullptr},
    {&InputState::holdBreathHold, nullptr},
    {nullptr, &InputState::nextWeaponPress},
    {nullptr, &InputState::previousWeaponPress},
}};

}  // namespace

void InputState::Awake() {
    if (KitHooks::autoFire) KitHooks::autoFire->InputStateCreated(*this);
}

void InputState::OnEnable() {
    if (Engine* e = Engine::Current()) e->Service<KitInputSystem>().Add(this);
}

void InputState::OnDisable() {
    if (Engine* e = Engine::Current()) {
        // The system keeps raw pointers, so an input has to leave the list before it goes away.
        if (auto* sys = e->FindService<KitInputSystem>()) sys->Remove(this);
    }
}

void InputState::SetButton(InputButton button, bool down) {
    const int i = Index(button);
    // Records the up-to-down edge; repeated downs without a release are one press. The edge
    // outlives a release, so a tap that starts and ends between two latches is still seen.
    if (down && !held_[i]) pressedSinceLatch_[i] = true;
    held_[i] = down;
}

void InputState::TapButton(InputButton button) { pressedSinceLatch_[Index(button)] = true; }

void InputState::SetMove(Vector2 move) { move_ = Vector2::ClampMagnitude(move, 1.0f); }

void InputState::AddLook(Vector2 delta) { lookPending_ += delta; }

// Clears the gathered input; the public flags follow at the next Latch.
void InputState::ReleaseAll() {
    held_.fill(false);
    pressedSinceLatch_.fill(false);
    move_ = Vector2::zero;
    lookPending_ = Vector2::zero;
}

void InputState::Latch() {
    for (int i = 0; i < kInputButtonCount; ++i) {
        const FlagSlots& f = kFlags[static_cast<size_t>(i)];
        // A short tap reads as held for one frame, then drops at the next Latch.
        if (f.hold) this->*f.hold = held_[i] || pressedSinceLatch_[i];
        if (f.press) this->*f.press = pressedSinceLatch_[i];
        pressedSinceLatch_[i] = false;
    }
    moveX = move_.x;
    moveY = move_.y;
    lookX = lookPending_.x;
    lookY = lookPending_.y;
    // Look is a movement and is used up here, whereas move_ is a stick position and persists until
    // set again.
    lookPending_ = Vector2::zero;
}

void InputState::AutoFireClicked(bool _b) {
    myButtons = ButtonsType::Fire;
    held_[Index(InputButton::Fire)] = _b;
    fireHold = _b;
    firePress = _b;
}

void InputState::ZoomBtnClicked() {
    myButtons = ButtonsType::Zoom;
    const bool hold = !zoomHold;
    // Without this the next Latch would undo the toggle.
    held_[Index(InputButton::Zoom)] = hold;
    zoomHold = hold;
    if (currentWeaponUsesScope && KitHooks::scopeSlider) KitHooks::scopeSlider->ShowZoomSlider(hold);
}

void InputState::OnPointerDown() {
    if (myButtons == ButtonsType::Zoom) {
        ZoomBtnClicked();
        return;
    }
    held_[Index(InputButton::Fire)] = true;
    fireHold = true;
    firePress = true;
}

void InputState::OnPointerUp() {
    // In Zoom mode the press was a toggle, so lifting the finger must not change anything.
    if (myButtons != ButtonsType::Fire) return;
    held_[Index(InputButton::Fire)] = false;
    fireHold = false;
    firePress = false;
}

float InputState::GetAxis(std::string_view name) {
    for (const Axis& a : Axes()) {
        if (a.name == name) return a.value;
    }
    return 0;
}

void InputState::SetAxis(std::string_view name, float value) {
    Axis& a = FindOrAdd(name);
    a.delta = false;
    a.value = value;
    a.pending = 0;
}

void InputState::AddAxis(std::string_view name, float delta) {
    Axis& a = FindOrAdd(name);
    // Marks the axis as a per-frame sum: adding 2 and 3 reads as 5 after the next latch and as 0
    // after the one that follows. SetAxis turns it back into a level that stays.
    a.delta = true;
    a.pending += delta;
}

void InputState::LatchAxes() {
    for (Axis& a : Axes()) {
        if (!a.delta) continue;
        a.value = a.pending;
        a.pending = 0;
    }
}

void InputState::ResetAxes() { Axes().clear(); }

}  // namespace fps
