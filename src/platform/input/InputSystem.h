#pragma once
/// The input service of an engine: physical inputs (keyboard, mouse, touch,
/// gamepads) in, virtual axes and buttons out (names in InputNames.h),
/// through the bindings of InputBindings.
///
/// Events are queued (by the SDL backend, or by tests) and applied at the
/// start of the next frame (the engine's BeginFrame, "input is read"), so
/// every reading within a frame agrees. Pointer input goes to the scene's
/// EventSystem as well: touches always (the on-screen controls are UI
/// elements), the mouse while the cursor is free. While the cursor is locked
/// (play), mouse motion is look input and mouse buttons are bound buttons.
///
/// Buttons: GetButton while any bound input (or on-screen control) holds it;
/// GetButtonDown / GetButtonUp for the one frame in which it went down / up.
/// A press and release that land in the same frame keep the button held for
/// that frame, so a quick tap is never lost.
///
/// Axes: Horizontal and Vertical in -1..1 from keys (eased at 3 units per
/// second, snapping through zero on reversal, as GetAxis does; GetAxisRaw is
/// the unsmoothed value), the left stick (with its dead zone) and on-screen
/// sticks; the strongest source wins. Mouse X / Mouse Y are this frame's look
/// movement from the mouse, touch drags and the right stick, flipped in y by
/// invert look. Mouse Scroll Wheel is this frame's wheel movement.
///
/// Budget: a frame allocates nothing once the set of held inputs is stable
/// (reading an unknown name allocates once, to warn about it).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSettings.h"
#include "platform/math/Vector.h"

namespace fps {

/// The kind of device the player used last.
enum class InputDevice { KeyboardMouse, Touch, Gamepad };

class InputSystem final : public EngineSystem {
public:
    InputSystem();

    /// The current engine's input system, made on first use.
    static InputSystem& Current();
    /// The current engine's input system if it was made, else nullptr.
    static InputSystem* Find();

    void SetBindings(const InputBindings& bindings);
    const InputBindings& bindings() const { return bindings_; }
    void SetSettings(const InputSettings& settings) { settings_ = settings.Clamped(); }
    const InputSettings& settings() const { return settings_; }

    // ---- Feeding ----
    /// Queues an event for the next frame.
    void Queue(const InputEvent& event);
    int queuedEvents() const { return static_cast<int>(queue_.size()); }

    /// An on-screen control presses or releases a virtual button; `source`
    /// tells its presses apart (a control and a finger). Seen from the next
    /// input read (at once when called while input is being read).
    void PressVirtual(std::string_view button, uint32_t source);
    void ReleaseVirtual(std::string_view button, uint32_t source);
    /// An on-screen stick sets a movement axis (-1..1); 0 lets it go.
    void SetVirtualAxis(std::string_view axis, float value, uint32_t source);
    /// Touch look: movement in look units (x right, y up, before invert look).
    void AddLookDelta(Vector2 delta);
    void AddScroll(float amount);

    // ---- Reading ----
    float GetAxis(std::string_view axis) const;
    float GetAxisRaw(std::string_view axis) const;
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    bool GetMouseButton(MouseButton b) const { return mouseHeld_[static_cast<size_t>(b)]; }
    /// Screen pixels, origin bottom-left (last position of the free cursor).
    Vector2 mousePosition() const { return mousePosition_; }
    /// Look movement of this frame (Mouse X, Mouse Y).
    Vector2 lookDelta() const;
    InputDevice activeDevice() const { return activeDevice_; }
    /// Fingers put down and mouse buttons pressed this frame (any button, on
    /// a control or not): "a tap anywhere".
    int pressesThisFrame() const { return presses_; }
    void SetActiveDevice(InputDevice device) { activeDevice_ = device; }
    /// The window and app life events of this frame (focus, background,
    /// foreground, low memory), in the order they came. The game decides what
    /// they mean for a match; input itself only lets go of everything held
    /// when the focus goes or the app leaves the foreground.
    const std::vector<InputEventType>& lifeEvents() const { return lifeEvents_; }
    /// Gamepads connected now.
    int gamepadCount() const { return static_cast<int>(pads_.size()); }

    // ---- Cursor ----
    /// Locked: hidden, held in the window, its motion is look input (play).
    /// The window backend applies it.
    void SetCursorLocked(bool locked);
    bool cursorLocked() const { return cursorLocked_; }

    /// Applies the queued events and updates every axis and button (the engine's BeginFrame).
    void OnBeginFrame() override;
    /// Lets go of everything (scene changes, focus loss).
    void ReleaseAll();

private:
    struct ButtonState {
        std::string name;
        std::vector<uint64_t> holders;
        std::vector<uint64_t> releaseLater;
        bool down = false, up = false;
        bool pendingDown = false, pendingUp = false;
        bool held() const { return !holders.empty(); }
    };
    struct VirtualAxis {
        std::string axis;
        uint32_t source;
        float value;
    };
    struct AxisState {
        float raw = 0;       // keys, -1..1
        float smoothed = 0;  // keys, eased
        float value = 0;     // strongest source
        float valueRaw = 0;
    };
    struct Pad {
        int id = 0;
        std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};
        bool trigger[2] = {false, false};
    };
    struct Finger {
        int64_t finger = 0;
        int pointer = 0;
    };

    ButtonState* FindButton(std::string_view name);
    const ButtonState* FindButton(std::string_view name) const;
    ButtonState& Button(std::string_view name);
    void Hold(ButtonState& b, uint64_t token);
    void Let(ButtonState& b, uint64_t token);
    void ReleaseToken(uint64_t token);
    void Apply(const InputEvent& e);
    void PressCode(const InputCode& code, uint64_t token);
    void OnKey(const InputEvent& e);
    void OnPadButton(GamepadButton b, int pad, bool down);
    Pad& PadFor(int id);
    int PointerFor(int64_t finger, bool create);
    void UpdateAxes(float dt);
    float KeyAxis(const AxisBinding& a) const;
    float PadAxis(const AxisBinding& a) const;
    float VirtualAxisValue(std::string_view axis) const;
    uint8_t HeldMods() const;
    void WarnUnknown(std::string_view kind, std::string_view name) const;

    InputBindings bindings_;
    InputSettings settings_;
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> processing_;
    std::vector<InputEventType> lifeEvents_;
    std::vector<ButtonState> buttons_;
    std::vector<AxisState> axes_;  // parallel to bindings_.axes
    std::vector<VirtualAxis> virtualAxes_;
    std::vector<Pad> pads_;
    std::vector<Finger> fingers_;
    std::array<bool, static_cast<size_t>(Key::Count)> keys_{};
    std::array<bool, static_cast<size_t>(Key::Count)> keyDown_{};
    std::array<bool, static_cast<size_t>(Key::Count)> keyUp_{};
    std::array<bool, static_cast<size_t>(MouseButton::Count)> mouseHeld_{};
    Vector2 mousePosition_;
    Vector2 look_, pendingLook_;
    float scroll_ = 0, pendingScroll_ = 0;
    InputDevice activeDevice_ = InputDevice::KeyboardMouse;
    bool cursorLocked_ = false;
    int presses_ = 0;
    mutable std::vector<std::string> warned_;
};

}  // namespace fps
