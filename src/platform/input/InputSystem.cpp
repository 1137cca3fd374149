/*
 * Turns queued device events into named buttons and axes that stay fixed for one frame. Each
 * physical or on-screen input is a 64-bit token, and a button is held as long as its list of
 * holders has a token in it. Events pass from the queue through Apply, which adds or removes
 * tokens, moves UI pointers or gathers look and scroll movement. During this, changes collect in
 * pending fields; OnBeginFrame then publishes them, adds stick look and updates the axes. The
 * getters read the published edges and axes, so OnBeginFrame has to run once per frame before game
 * code reads input.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/input/InputNames.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"

namespace fps {

namespace {

// Keyboard easing of GetAxis, units per second toward the keys and back to rest.
constexpr float kAxisSensitivity = 3.0f;
// At 3 units per second a key axis takes a third of a second to go from 0 to 1, and as long to
// come back.
constexpr float kAxisGravity = 3.0f;
// Triggers count as pressed past this travel and released below the lower mark.
constexpr float kTriggerPress = 0.5f;
// The gap between the marks stops a trigger resting near one value from chattering: 0.55 presses,
// 0.4 stays pressed, and 0.3 or less releases.
constexpr float kTriggerRelease = 0.3f;
constexpr int kMaxFingers = 10;

// The top byte tags the kind of device and the lower bits hold the code, so a key and a mouse
// button with the same number still give different tokens.
enum : uint64_t { kKeyToken = 1ull << 56, kMouseToken = 2ull << 56, kPadToken = 3ull << 56, kVirtualToken = 4ull << 56 };

uint64_t KeyToken(Key k) { return kKeyToken | static_cast<uint64_t>(k); }
uint64_t MouseToken(MouseButton b) { return kMouseToken | static_cast<uint64_t>(b); }
// The pad id sits above the low 16 bits, which hold the button: pad 2 with button 5 gives 0x20005
// under the pad tag. Two pads can thus hold the same button independently. The cast through
// uint32_t keeps a negative id from spreading sign bits into the tag.
uint64_t PadToken(int pad, GamepadButton b) {
    return kPadToken | (static_cast<uint64_t>(static_cast<uint32_t>(pad)) << 16) | static_cast<uint64_t>(b);
}
uint64_t VirtualToken(uint32_t source) { return kVirtualToken | source; }

// Counts kinds of modifier, not keys: Ctrl+Shift gives 2. OnKey uses it to rank chords.
uint8_t ModCount(uint8_t mods) {
    return static_cast<uint8_t>(((mods & kModShift) ? 1 : 0) + ((mods & kModCtrl) ? 1 : 0) + ((mods & kModAlt) ? 1 : 0));
}

// Radial dead zone, rescaled so the edge of the zone reads 0 and full travel 1.
Vector2 DeadZone(Vector2 v, float zone) {
    // With a zone of 0.2, a stick at length 0.6 comes out at (0.6 - 0.2) / 0.8 = 0.5 in the same
    // direction. Lengths above 1, as in the corners of a square stick range, are cut to 1.
    float m = v.magnitude();
    if (m <= zone || m <= 0) return {};
    // The lower limit on the divisor avoids dividing by zero when the zone is set to 1.
    float scaled = std::min(1.0f, (m - zone) / std::max(1e-3f, 1.0f - zone));
    return v * (scaled / m);
}

// Compares by size and keeps the sign: 0.3 against -0.8 gives -0.8. On a tie the first argument
// wins.
float Strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

InputSystem::InputSystem() { SetBindings(InputBindings::Defaults()); }

// Needs a current engine; code that may run without one should call Find, which returns nullptr
// then.
InputSystem& InputSystem::Current() {
    Engine* e = Engine::Current();
    assert(e && "input needs an engine");
    return e->Service<InputSystem>();
}

InputSystem* InputSystem::Find() {
    Engine* e = Engine::Current();
    return e ? e->FindService<InputSystem>() : nullptr;
}

// Everything is let go first, since held tokens were placed under the old bindings. Each bound
// button then gets its state up front, so reading it before its first press finds it and gives no
// warning. States of earlier bindings stay in the list. The axes restart at zero and must keep the
// same size and order as bindings_.axes, because they are matched by index.
void InputSystem::SetBindings(const InputBindings& bindings) {
    ReleaseAll();
    bindings_ = bindings;
    for (const ButtonBinding& b : bindings_.buttons) Button(b.button);
    axes_.assign(bindings_.axes.size(), AxisState{});
}

// ---------------------------------------------------------------- buttons

InputSystem::ButtonState* InputSystem::FindButton(std::string_view name) {
    for (ButtonState& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

const InputSystem::ButtonState* InputSystem::FindButton(std::string_view name) const {
    for (const ButtonState& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

// Finds the state or adds one, so an on-screen control may use a name that no binding mentions.
// The reference lasts only until another new name is added, as the vector may then move its
// elements.
InputSystem::ButtonState& InputSystem::Button(std::string_view name) {
    if (ButtonState* b = FindButton(name)) return *b;
    ButtonState b;
    b.name = std::string(name);
    b.holders.reserve(4);
    buttons_.push_back(std::move(b));
    return buttons_.back();
}

// A token counts once, however often it is passed in. The down edge is raised only when the button
// goes from no holders to one, so pressing a second key bound to a held button gives no second
// GetButtonDown.
void InputSystem::Hold(ButtonState& b, uint64_t token) {
    if (std::find(b.holders.begin(), b.holders.end(), token) != b.holders.end()) return;
    // Pressed again before a deferred release: the new press keeps it held.
    b.releaseLater.erase(std::remove(b.releaseLater.begin(), b.releaseLater.end(), token), b.releaseLater.end());
    const bool was = b.held();
    b.holders.push_back(token);
    if (!was) b.pendingDown = true;
}

// Removes one holder; the up edge comes only when the last one goes. With two keys bound to a
// button, letting go of one leaves it held.
void InputSystem::Let(ButtonState& b, uint64_t token) {
    auto it = std::find(b.holders.begin(), b.holders.end(), token);
    if (it == b.holders.end()) return;
    // For a tap that starts and ends within one batch, the token stays in holders through frame N,
    // where down is true. OnBeginFrame removes it at the start of frame N+1, where up is true.
    if (b.pendingDown) {
        // Not seen yet: hold it through the frame it lands in, let go at the next.
        if (std::find(b.releaseLater.begin(), b.releaseLater.end(), token) == b.releaseLater.end())
            b.releaseLater.push_back(token);
        return;
    }
    b.holders.erase(it);
    if (!b.held()) b.pendingUp = true;
}

void InputSystem::ReleaseToken(uint64_t token) {
    for (ButtonState& b : buttons_) Let(b, token);
}

// Held buttons get an up edge, while a press not yet published is dropped. Pads stay connected
// with their axes zeroed, so a stick still pushed reads 0 until its next motion event. Events
// already in the queue are kept.
void InputSystem::ReleaseAll() {
    for (ButtonState& b : buttons_) {
        b.releaseLater.clear();
        if (b.held()) {
            b.holders.clear();
            b.pendingUp = true;
        }
        b.pendingDown = false;
    }
    keys_.fill(false);
    mouseHeld_.fill(false);
    virtualAxes_.clear();
    for (Pad& p : pads_) {
        p.axes.fill(0);
        p.trigger[0] = p.trigger[1] = false;
    }
    // The UI must see each pointer go up before the fingers are forgotten, or its controls would
    // stay pressed. No event position is at hand, so the last mouse position is passed for all of
    // them.
    if (EventSystem* es = EventSystem::current()) {
        for (const Finger& f : fingers_) es->PointerUp(f.pointer, mousePosition_);
        if (es->IsPointerDown(EventSystem::kMousePointerId)) es->PointerUp(EventSystem::kMousePointerId, mousePosition_);
    }
    fingers_.clear();
}

void InputSystem::PressVirtual(std::string_view button, uint32_t source) { Hold(Button(button), VirtualToken(source)); }

void InputSystem::ReleaseVirtual(std::string_view button, uint32_t source) {
    if (ButtonState* b = FindButton(button)) Let(*b, VirtualToken(source));
}

// Keeps at most one entry per pair of axis and source, so a stick updates its own value without
// touching another's. Zero removes the entry, and a value that is not finite counts as zero and so
// lets go as well.
void InputSystem::SetVirtualAxis(std::string_view axis, float value, uint32_t source) {
    float v = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    for (size_t i = 0; i < virtualAxes_.size(); ++i) {
        if (virtualAxes_[i].source == source && virtualAxes_[i].axis == axis) {
            if (v == 0) {
                virtualAxes_.erase(virtualAxes_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                virtualAxes_[i].value = v;
            }
            return;
        }
    }
    if (v != 0) virtualAxes_.push_back({std::string(axis), source, v});
}

// Movements add up until the next frame takes them. One NaN in the sum would spoil the whole
// frame's look, so such a delta is dropped.
void InputSystem::AddLookDelta(Vector2 delta) {
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) pendingLook_ += delta;
}

void InputSystem::AddScroll(float amount) {
    if (std::isfinite(amount)) pendingScroll_ += amount;
}

// Does nothing if the mode stays the same. Otherwise a mouse button still physically down has to
// be released and pressed again to count, and its late up event is ignored in Apply because
// mouseHeld_ is already false.
void InputSystem::SetCursorLocked(bool locked) {
    if (locked == cursorLocked_) return;
    cursorLocked_ = locked;
    // What the mouse held in one mode means nothing in the other.
    for (size_t b = 0; b < mouseHeld_.size(); ++b) {
        if (!mouseHeld_[b]) continue;
        mouseHeld_[b] = false;
        ReleaseToken(MouseToken(static_cast<MouseButton>(b)));
    }
    if (EventSystem* es = EventSystem::current(); es && es->IsPointerDown(EventSystem::kMousePointerId))
        es->PointerUp(EventSystem::kMousePointerId, mousePosition_);
}

// ---------------------------------------------------------------- events

void InputSystem::Queue(const InputEvent& event) { queue_.push_back(event); }

uint8_t InputSystem::HeldMods() const {
    auto held = [this](Key k) { return keys_[static_cast<size_t>(k)]; };
    uint8_t m = kModNone;
    if (held(Key::LeftShift) || held(Key::RightShift)) m |= kModShift;
    if (held(Key::LeftCtrl) || held(Key::RightCtrl)) m |= kModCtrl;
    if (held(Key::LeftAlt) || held(Key::RightAlt)) m |= kModAlt;
    return m;
}

// Used for mouse and gamepad buttons. Modifiers are not looked at here, unlike in OnKey, and one
// code may press several buttons.
void InputSystem::PressCode(const InputCode& code, uint64_t token) {
    for (const ButtonBinding& b : bindings_.buttons) {
        for (const InputCode& c : b.inputs) {
            if (c.device == code.device && c.code == code.code) {
                Hold(Button(b.button), token);
                break;
            }
        }
    }
}

// Keeps the per-key state for GetKey and its edges, and presses the buttons bound to the key.
void InputSystem::OnKey(const InputEvent& e) {
    const auto k = static_cast<size_t>(e.key);
    if (e.key == Key::Unknown || k >= keys_.size()) return;
    const uint64_t token = KeyToken(e.key);
    // The token is released from every button without checking modifiers, so letting go of Alt
    // before Return still frees what Alt+Return pressed.
    if (e.type == InputEventType::KeyUp) {
        if (keys_[k]) keyUp_[k] = true;
        keys_[k] = false;
        ReleaseToken(token);
        return;
    }
    // Auto-repeat is ignored, so a key held down across ReleaseAll stays released until it is
    // pressed afresh.
    if (e.repeat || keys_[k]) return;
    keys_[k] = true;
    keyDown_[k] = true;
    // The event's own modifiers are added because keys_ may lack one that is physically down, for
    // instance after ReleaseAll.
    const uint8_t mods = static_cast<uint8_t>(HeldMods() | e.mods);
    // The most specific chord wins: Alt+Return goes full screen without also submitting.
    int best = -1;
    // The first pass finds the highest modifier count among the matching bindings and the second
    // presses all bindings with that count. Extra modifiers do not prevent a match: a plain
    // binding, with count 0, still fires while Shift is down unless a Shift chord on the same key
    // beats it.
    for (const ButtonBinding& b : bindings_.buttons) {
        for (const InputCode& c : b.inputs) {
            if (c.device == InputCode::Device::Key && c.code == static_cast<uint16_t>(e.key) &&
                (c.mods & mods) == c.mods)
                best = std::max(best, static_cast<int>(ModCount(c.mods)));
        }
    }
    if (best < 0) return;
    for (const ButtonBinding& b : bindings_.buttons) {
        for (const InputCode& c : b.inputs) {
            if (c.device == InputCode::Device::Key && c.code == static_cast<uint16_t>(e.key) &&
                (c.mods & mods) == c.mods && ModCount(c.mods) == best) {
                Hold(Button(b.button), token);
                break;
            }
        }
    }
}

// Adds a pad on its first event of nearly any kind, so input works even if no GamepadAdded came
// before. The reference holds until another pad is added or removed.
InputSystem::Pad& InputSystem::PadFor(int id) {
    for (Pad& p : pads_)
        if (p.id == id) return p;
    Pad p;
    p.id = id;
    pads_.push_back(p);
    return pads_.back();
}

void InputSystem::OnPadButton(GamepadButton b, int pad, bool down) {
    const uint64_t token = PadToken(pad, b);
    if (down) {
        PressCode(InputCode::Of(b), token);
    } else {
        ReleaseToken(token);
    }
}

// Maps the platform's finger id to a small pointer index for the UI. It returns -2 for an unknown
// finger, or when ten are already down; later motion and up events of such an extra finger are
// then ignored too.
int InputSystem::PointerFor(int64_t finger, bool create) {
    for (const Finger& f : fingers_)
        if (f.finger == finger) return f.pointer;
    if (!create || static_cast<int>(fingers_.size()) >= kMaxFingers) return -2;
    // The lowest free index, as touch indices are reused on phones.
    int index = 0;
    // With pointers 0 and 2 in use, index 0 is found taken, index 1 is free and the loop stops
    // there.
    for (bool taken = true; taken; ++index) {
        taken = false;
        for (const Finger& f : fingers_) taken = taken || f.pointer == index;
        if (!taken) break;
    }
    fingers_.push_back({finger, index});
    return index;
}

// Applies one event to the state. There may be no EventSystem, so UI calls depend on it while the
// tracking of fingers and buttons goes on regardless.
void InputSystem::Apply(const InputEvent& e) {
    EventSystem* es = EventSystem::current();
    switch (e.type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            activeDevice_ = InputDevice::KeyboardMouse;
            OnKey(e);
            break;
        case InputEventType::MouseMotion:
            activeDevice_ = InputDevice::KeyboardMouse;
            // Locked motion is a relative movement and leaves mousePosition_ alone. With a free
            // cursor the UI hears of motion only during a press, so hovering sends nothing.
            if (cursorLocked_) {
                pendingLook_ += e.delta * bindings_.mouseSensitivity;
            } else {
                mousePosition_ = e.position;
                if (es && es->IsPointerDown(EventSystem::kMousePointerId))
                    es->PointerMove(EventSystem::kMousePointerId, e.position);
            }
            break;
        case InputEventType::MouseButtonDown:
        case InputEventType::MouseButtonUp: {
            activeDevice_ = InputDevice::KeyboardMouse;
            const auto b = static_cast<size_t>(e.mouseButton);
            if (b >= mouseHeld_.size()) break;
            const bool down = e.type == InputEventType::MouseButtonDown;
            // Skips repeated states, including the up event of a button that ReleaseAll or
            // SetCursorLocked has already let go.
            if (down == mouseHeld_[b]) break;
            mouseHeld_[b] = down;
            if (down) ++presses_;
            if (cursorLocked_) {
                if (down) {
                    PressCode(InputCode::Of(e.mouseButton), MouseToken(e.mouseButton));
                } else {
                    ReleaseToken(MouseToken(e.mouseButton));
                }
            } else if (e.mouseButton == MouseButton::Left) {
                mousePosition_ = e.position;
                if (es) {
                    if (down) {
                        es->PointerDown(EventSystem::kMousePointerId, e.position);
                    } else {
                        es->PointerUp(EventSystem::kMousePointerId, e.position);
                    }
                }
            }
            break;
        }
        case InputEventType::MouseWheel:
            activeDevice_ = InputDevice::KeyboardMouse;
            pendingScroll_ += e.wheel * bindings_.scrollPerNotch;
            break;
        case InputEventType::FingerDown: {
            activeDevice_ = InputDevice::Touch;
            ++presses_;
            int p = PointerFor(e.finger, true);
            if (p >= 0 && es) es->PointerDown(p, e.position);
            break;
        }
        case InputEventType::FingerMotion: {
            int p = PointerFor(e.finger, false);
            if (p >= 0 && es) es->PointerMove(p, e.position);
            break;
        }
        case InputEventType::FingerUp: {
            int p = PointerFor(e.finger, false);
            if (p < 0) break;
            // The UI gets the up event while the finger still owns its index; only then is the
            // index free for the next touch.
            if (es) es->PointerUp(p, e.position);
            fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                          [&](const Finger& f) { return f.finger == e.finger; }),
                           fingers_.end());
            break;
        }
        case InputEventType::GamepadAdded: PadFor(e.gamepad); break;
        case InputEventType::GamepadRemoved:
            // A removed pad sends no more up events, so its tokens are taken out here; otherwise a
            // button held at that moment would stay held.
            for (size_t b = 0; b < static_cast<size_t>(GamepadButton::Count); ++b)
                ReleaseToken(PadToken(e.gamepad, static_cast<GamepadButton>(b)));
            pads_.erase(std::remove_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == e.gamepad; }),
                        pads_.end());
            break;
        case InputEventType::GamepadButtonDown:
        case InputEventType::GamepadButtonUp:
            PadFor(e.gamepad);
            activeDevice_ = InputDevice::Gamepad;
            OnPadButton(e.gamepadButton, e.gamepad, e.type == InputEventType::GamepadButtonDown);
            break;
        case InputEventType::GamepadAxisMotion: {
            const auto a = static_cast<size_t>(e.gamepadAxis);
            if (a >= static_cast<size_t>(GamepadAxis::Count)) break;
            Pad& pad = PadFor(e.gamepad);
            const float v = std::isfinite(e.value) ? std::clamp(e.value, -1.0f, 1.0f) : 0.0f;
            pad.axes[a] = v;
            // Only travel beyond the dead zone marks the gamepad as the device in use, so a
            // slightly drifting stick does not take over from mouse or touch.
            if (std::fabs(v) > bindings_.deadZone) activeDevice_ = InputDevice::Gamepad;
            if (e.gamepadAxis == GamepadAxis::LeftTrigger || e.gamepadAxis == GamepadAxis::RightTrigger) {
                const int t = e.gamepadAxis == GamepadAxis::LeftTrigger ? 0 : 1;
                const GamepadButton as = t == 0 ? GamepadButton::LeftTrigger : GamepadButton::RightTrigger;
                // Crossing a mark turns the analog trigger into an ordinary button press or
                // release, and the stored flag makes each crossing count once.
                if (!pad.trigger[t] && v >= kTriggerPress) {
                    pad.trigger[t] = true;
                    OnPadButton(as, e.gamepad, true);
                } else if (pad.trigger[t] && v <= kTriggerRelease) {
                    pad.trigger[t] = false;
                    OnPadButton(as, e.gamepad, false);
                }
            }
            break;
        }
        case InputEventType::FocusLost: ReleaseAll(); break;
        case InputEventType::WillEnterBackground:
        case InputEventType::DidEnterBackground: ReleaseAll(); break;
        case InputEventType::FocusGained:
        case InputEventType::WillEnterForeground:
        case InputEventType::DidEnterForeground:
        case InputEventType::LowMemory: break;
    }
}

// ---------------------------------------------------------------- the frame

void InputSystem::OnBeginFrame() {
    for (ButtonState& b : buttons_) {
        b.down = b.up = false;
        // Taps that were held through the last frame are let go now.
        for (uint64_t token : b.releaseLater) {
            auto it = std::find(b.holders.begin(), b.holders.end(), token);
            if (it != b.holders.end()) b.holders.erase(it);
            // If another input took hold of the button meanwhile, it stays held and no up edge is
            // raised.
            if (!b.held()) b.pendingUp = true;
        }
        b.releaseLater.clear();
    }
    keyDown_.fill(false);
    keyUp_.fill(false);

    // Handlers may queue more input (a test, a UI callback); that waits for the next frame.
    processing_.swap(queue_);
    presses_ = 0;
    lifeEvents_.clear();
    for (const InputEvent& e : processing_) {
        if (IsLifeEvent(e.type)) lifeEvents_.push_back(e.type);
        Apply(e);
    }
    processing_.clear();

    // Presses and releases made through PressVirtual and ReleaseVirtual since the last read are
    // published here too. A held button released and pressed again in one batch has both down and
    // up set.
    for (ButtonState& b : buttons_) {
        b.down = b.pendingDown;
        b.up = b.pendingUp;
        b.pendingDown = b.pendingUp = false;
    }
    look_ = pendingLook_;
    pendingLook_ = {};
    scroll_ = pendingScroll_;
    pendingScroll_ = 0;

    const float dt = Time::unscaledDeltaTime();
    // Right stick: look speed with a squared response, fine near the centre.
    for (const Pad& p : pads_) {
        Vector2 stick = DeadZone({p.axes[static_cast<size_t>(GamepadAxis::RightX)],
                                  -p.axes[static_cast<size_t>(GamepadAxis::RightY)]},
                                 bindings_.deadZone);
        // The stick is multiplied by its own length, so half deflection turns at a quarter of full
        // speed. The rate is scaled by dt, unlike mouse and touch input, which already arrive as
        // movement. Several pads add up.
        float m = stick.magnitude();
        look_ += stick * (m * bindings_.gamepadLookSpeed * dt);
    }
    UpdateAxes(dt);
}

// Yields -1, 0 or 1. Several keys on one side count once, and keys on both sides cancel out.
float InputSystem::KeyAxis(const AxisBinding& a) const {
    float v = 0;
    for (Key k : a.positive)
        if (keys_[static_cast<size_t>(k)]) {
            v += 1;
            break;
        }
    for (Key k : a.negative)
        if (keys_[static_cast<size_t>(k)]) {
            v -= 1;
            break;
        }
    return v;
}

// Takes the strongest reading among all connected pads.
float InputSystem::PadAxis(const AxisBinding& a) const {
    // None must leave before the value is used as an index into the pad's axes.
    if (a.gamepad == GamepadAxis::None) return 0;
    const auto i = static_cast<size_t>(a.gamepad);
    // Left and right sticks take their dead zone as a pair.
    const bool stick = a.gamepad <= GamepadAxis::RightY;
    // Relies on the enum starting with left X, left Y, right X and right Y as 0 to 3, so a pair
    // begins at 0 or 2. Reordering GamepadAxis would break this.
    const size_t pairX = a.gamepad <= GamepadAxis::LeftY ? 0 : 2;
    float best = 0;
    for (const Pad& p : pads_) {
        float v;
        if (stick) {
            Vector2 s = DeadZone({p.axes[pairX], p.axes[pairX + 1]}, bindings_.deadZone);
            v = i == pairX ? s.x : s.y;
        } else {
            // An axis outside the sticks keeps its value once past the zone, without rescaling:
            // with a zone of 0.2 it jumps from 0 to just over 0.2. Negative values read as 0.
            v = p.axes[i] > bindings_.deadZone ? p.axes[i] : 0;
        }
        best = Strongest(best, a.invertGamepad ? -v : v);
    }
    return best;
}

// Sources on one axis are summed and then limited: 0.8 and 0.7 give 1, while 0.8 and -0.3 give
// 0.5.
float InputSystem::VirtualAxisValue(std::string_view axis) const {
    float v = 0;
    for (const VirtualAxis& va : virtualAxes_)
        if (va.axis == axis) v += va.value;
    return std::clamp(v, -1.0f, 1.0f);
}

// Only the key part is eased; pads and on-screen sticks act at once.
void InputSystem::UpdateAxes(float dt) {
    for (size_t i = 0; i < axes_.size() && i < bindings_.axes.size(); ++i) {
        const AxisBinding& a = bindings_.axes[i];
        AxisState& s = axes_[i];
        s.raw = KeyAxis(a);
        if (s.raw == 0) {
            s.smoothed = Mathf::MoveTowards(s.smoothed, 0, kAxisGravity * dt);
        } else {
            // On reversal the old side is dropped first: from 0.6 with the opposite key and dt
            // 0.1, the value goes to 0 and then to -0.3 in the same frame.
            if (s.smoothed != 0 && (s.smoothed > 0) != (s.raw > 0)) s.smoothed = 0;
            s.smoothed = Mathf::MoveTowards(s.smoothed, s.raw, kAxisSensitivity * dt);
        }
        const float analog = Strongest(PadAxis(a), VirtualAxisValue(a.axis));
        s.value = Strongest(s.smoothed, analog);
        s.valueRaw = Strongest(s.raw, analog);
    }
}

// ---------------------------------------------------------------- reading

void InputSystem::WarnUnknown(std::string_view kind, std::string_view name) const {
    for (const std::string& w : warned_)
        if (w == name) return;
    warned_.emplace_back(name);
    Debug::LogWarning("Input: unknown " + std::string(kind) + " \"" + std::string(name) + "\"");
}

// Inversion is applied on reading, so it covers mouse, touch and stick alike, and a changed
// setting takes effect at once.
Vector2 InputSystem::lookDelta() const {
    return {look_.x, settings_.invertLook ? -look_.y : look_.y};
}

// Look and scroll are checked before the bound axes, so a binding with one of those names would
// not be read here.
float InputSystem::GetAxis(std::string_view axis) const {
    if (axis == InputNames::kLookX) return lookDelta().x;
    if (axis == InputNames::kLookY) return lookDelta().y;
    if (axis == InputNames::kScroll) return scroll_;
    for (size_t i = 0; i < bindings_.axes.size() && i < axes_.size(); ++i)
        if (bindings_.axes[i].axis == axis) return axes_[i].value;
    WarnUnknown("axis", axis);
    return 0;
}

// Bound axes give their value without easing. Look, scroll and unknown names fall through to
// GetAxis, which also gives the warning.
float InputSystem::GetAxisRaw(std::string_view axis) const {
    for (size_t i = 0; i < bindings_.axes.size() && i < axes_.size(); ++i)
        if (bindings_.axes[i].axis == axis) return axes_[i].valueRaw;
    return GetAxis(axis);
}

// An unknown name reads as not held. A name is known once it has been bound or pressed by an
// on-screen control.
bool InputSystem::GetButton(std::string_view button) const {
    if (const ButtonState* b = FindButton(button)) return b->held();
    WarnUnknown("button", button);
    return false;
}

bool InputSystem::GetButtonDown(std::string_view button) const {
    if (const ButtonState* b = FindButton(button)) return b->down;
    WarnUnknown("button", button);
    return false;
}

bool InputSystem::GetButtonUp(std::string_view button) const {
    if (const ButtonState* b = FindButton(button)) return b->up;
    WarnUnknown("button", button);
    return false;
}

// Raw keys have no deferred release: after a tap within one batch GetKey is false, while
// GetKeyDown and GetKeyUp are both true for that frame. Values outside the key range read as
// false.
bool InputSystem::GetKey(Key key) const {
    auto k = static_cast<size_t>(key);
    return k < keys_.size() && keys_[k];
}
bool InputSystem::GetKeyDown(Key key) const {
    auto k = static_cast<size_t>(key);
    return k < keyDown_.size() && keyDown_[k];
}
bool InputSystem::GetKeyUp(Key key) const {
    auto k = static_cast<size_t>(key);
    return k < keyUp_.size() && keyUp_[k];
}

}  // namespace fps
