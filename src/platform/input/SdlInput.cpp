/*
 * Carries input between SDL's event queue and the game's own InputEvents, in both directions.
 * Handle takes an SDL event, deals with controllers being plugged in or pulled out itself, and
 * passes the rest through Translate before queueing the result on the input system. Push runs the
 * other way: it builds an SDL event from an InputEvent and puts it in SDL's queue, so it comes
 * back through Translate when the queue is read. Both directions share the key table and the same
 * coordinate rule: SDL's y grows downward, Screen y grows upward. Sync is separate and compares
 * the wanted cursor lock with the last one applied.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/Screen.h"

namespace fps {

namespace {

// Works from the scancode, which is the physical position, not from the letter the active layout
// prints there. Push searches this same function backwards, so a key added here becomes available
// in both directions.
Key KeyFromScancode(SDL_Scancode s) {
    // The three range checks rely on both SDL and Key listing these runs without gaps and in the
    // same order: SDL_SCANCODE_C is A + 2 and so gives Key::A + 2, which is Key::C. Inserting an
    // enumerator inside one of the runs in Key would shift the keys after it.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    // SDL orders the digit row 1 to 9 and then 0, while Key starts at Num0. The offset is
    // therefore taken from 1, and 0 gets its own case in the switch.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        // Both Enter keys become Return, so a binding cannot tell them apart. In the other
        // direction Push finds the main Return key, because its scancode is the lower of the two.
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return Key::Apostrophe;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
        case SDL_SCANCODE_GRAVE: return Key::Grave;
        default: return Key::Unknown;
    }
}

// Yields no LeftTrigger or RightTrigger: SDL reports the triggers as axes, so they arrive through
// PadAxisFromSdl. On false `out` is left as it was.
bool PadButtonFromSdl(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_GUIDE: out = GamepadButton::Guide; return true;
        case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DPadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DPadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DPadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DPadRight; return true;
        default: return false;
    }
}

bool PadAxisFromSdl(Uint8 a, GamepadAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; return true;
        case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; return true;
        case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::LeftTrigger; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::RightTrigger; return true;
        default: return false;
    }
}

// The KMOD masks cover the left and right key together, so either Shift sets kModShift. Caps Lock,
// Num Lock and the GUI keys are dropped and cannot disturb a comparison of modifiers.
uint8_t ModsFromSdl(Uint16 m) {
    uint8_t out = kModNone;
    if (m & KMOD_SHIFT) out |= kModShift;
    if (m & KMOD_CTRL) out |= kModCtrl;
    if (m & KMOD_ALT) out |= kModAlt;
    return out;
}

}  // namespace

SdlInput::SdlInput(Window& window) : window_(window) {
    // Touches are touches and the mouse is the mouse: no synthetic copies either way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // With the hint above, this keeps one press from arriving twice, once as a finger and once as
    // a mouse button.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Failure here is not fatal: keyboard, mouse and touch go on working. The flag records success
    // so that the destructor gives back the subsystem only if it was really acquired.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        controllers_ = true;
    } else {
        Debug::LogWarning(std::string("Input: no game controller support: ") + SDL_GetError());
    }
}

SdlInput::~SdlInput() {
    // The pads must be closed while the controller subsystem is still running, hence before
    // SDL_QuitSubSystem below. The handles are stored as void*, so they are cast back to SDL's
    // type here.
    for (OpenPad& p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
    pads_.clear();
    if (locked_) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlInput::Translate(const SDL_Event& e, InputEvent& out) const {
    // Window points to Screen pixels (the Screen may be smaller than the window).
    const float sx = window_.width() > 0 ? static_cast<float>(Screen::width()) / window_.width() : 1.0f;
    // A window with no height gives a factor of 1 instead of a division by zero.
    const float sy = window_.height() > 0 ? static_cast<float>(Screen::height()) / window_.height() : 1.0f;
    // Flips y in window points first and scales afterwards. With a 1600x900 window and an 800x450
    // Screen both factors are 0.5, so the point (400, 100) becomes (200, (900 - 100) * 0.5) =
    // (200, 400).
    auto point = [&](int x, int y) {
        return Vector2(static_cast<float>(x) * sx, static_cast<float>(window_.height() - y) * sy);
    };
    // Clears whatever a reused event still held. The cases below fill `out` before they know
    // whether they succeed, so its contents mean something only when the result is true.
    out = InputEvent{};
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
            out.key = KeyFromScancode(e.key.keysym.scancode);
            out.mods = ModsFromSdl(e.key.keysym.mod);
            out.repeat = e.key.repeat != 0;
            // Keys missing from the table are dropped here, so the input system does not receive
            // Key::Unknown from this path.
            return out.key != Key::Unknown;
        case SDL_MOUSEMOTION:
            // Skips mouse events that SDL made from a touch, in case they arrive despite the hint;
            // the finger events already report that touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            out.type = InputEventType::MouseMotion;
            // The position is scaled to the Screen, but the delta below is not. It only has its y
            // sign turned, so moving the mouse up gives a positive y.
            out.position = point(e.motion.x, e.motion.y);
            // Look speed follows the hand, not the render resolution: raw points.
            out.delta = {static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)};
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseButtonDown : InputEventType::MouseButtonUp;
            // Buttons beyond these five have no MouseButton value, and their events are dropped.
            switch (e.button.button) {
                case SDL_BUTTON_LEFT: out.mouseButton = MouseButton::Left; break;
                case SDL_BUTTON_RIGHT: out.mouseButton = MouseButton::Right; break;
                case SDL_BUTTON_MIDDLE: out.mouseButton = MouseButton::Middle; break;
                case SDL_BUTTON_X1: out.mouseButton = MouseButton::X1; break;
                case SDL_BUTTON_X2: out.mouseButton = MouseButton::X2; break;
                default: return false;
            }
            out.position = point(e.button.x, e.button.y);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            out.type = InputEventType::MouseWheel;
            // Prefers the fractional amount that smooth wheels and touchpads report, and falls
            // back to whole notches when it is zero.
            float y = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            // SDL marks the event as flipped when the system uses reversed ("natural") scrolling.
            // Negating it gives the same sign for the same turn of the wheel under either setting.
            out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y;
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            out.type = e.type == SDL_FINGERDOWN     ? InputEventType::FingerDown
                       : e.type == SDL_FINGERMOTION ? InputEventType::FingerMotion
                                                    : InputEventType::FingerUp;
            out.finger = static_cast<int64_t>(e.tfinger.fingerId);
            // SDL gives finger positions as fractions of the window from 0 to 1, so the window
            // size is not needed. On an 800x450 Screen, a touch at y 0.25 lands at 0.75 * 450 =
            // 337.5.
            out.position = {e.tfinger.x * static_cast<float>(Screen::width()),
                            (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())};
            // A movement has no origin, so y is negated and not subtracted from 1. Unlike the
            // mouse delta, this one is in Screen pixels.
            out.delta = {e.tfinger.dx * static_cast<float>(Screen::width()),
                         -e.tfinger.dy * static_cast<float>(Screen::height())};
            return true;
        case SDL_CONTROLLERAXISMOTION:
            out.type = InputEventType::GamepadAxisMotion;
            out.gamepad = static_cast<int>(e.caxis.which);
            // SDL's range is lopsided, -32768 to 32767, so full negative travel divides to
            // slightly below -1 and the clamp trims it. No dead zone is applied, and a stick's y
            // keeps SDL's sign, where down is positive.
            out.value = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            return PadAxisFromSdl(e.caxis.axis, out.gamepadAxis);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEventType::GamepadButtonDown
                                                          : InputEventType::GamepadButtonUp;
            out.gamepad = static_cast<int>(e.cbutton.which);
            return PadButtonFromSdl(e.cbutton.button, out.gamepadButton);
        case SDL_WINDOWEVENT:
            // Other window events, such as moves and resizes, are not input and return false.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out.type = InputEventType::FocusLost;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                out.type = InputEventType::FocusGained;
            } else {
                return false;
            }
            return true;
        case SDL_APP_WILLENTERBACKGROUND: out.type = InputEventType::WillEnterBackground; return true;
        case SDL_APP_DIDENTERBACKGROUND: out.type = InputEventType::DidEnterBackground; return true;
        case SDL_APP_WILLENTERFOREGROUND: out.type = InputEventType::WillEnterForeground; return true;
        case SDL_APP_DIDENTERFOREGROUND: out.type = InputEventType::DidEnterForeground; return true;
        case SDL_APP_LOWMEMORY: out.type = InputEventType::LowMemory; return true;
        default: return false;
    }
}

void SdlInput::Handle(const SDL_Event& e, InputSystem& input) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        // For an added device `which` is an index into SDL's current device list, which is what
        // the open call expects. It is not the id that later events carry.
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) return;
        // The instance id stays the same while the pad is connected, and axis, button and removal
        // events name the pad by it. Storing it lets the `gamepad` field match across all of them.
        int id = static_cast<int>(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)));
        for (const OpenPad& p : pads_) {
            if (p.id == id) {
                // Returning here also keeps a second GamepadAdded for the same pad from being
                // queued.
                SDL_GameControllerClose(pad);  // already open: SDL counted the reference twice
                return;
            }
        }
        // From here pads_ owns the open handle, until the removal branch or the destructor closes
        // it.
        pads_.push_back({pad, id});
        InputEvent added;
        added.type = InputEventType::GamepadAdded;
        added.gamepad = id;
        input.Queue(added);
        // SDL may have no name for a pad and return null, which must not be appended to a
        // std::string.
        Debug::Log(std::string("Input: game controller \"") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?") +
                   "\" connected");
        return;
    }
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        // For a removal `which` is already the instance id, so it can be compared with the stored
        // ids directly.
        int id = static_cast<int>(e.cdevice.which);
        for (size_t i = 0; i < pads_.size(); ++i) {
            if (pads_[i].id != id) continue;
            SDL_GameControllerClose(static_cast<SDL_GameController*>(pads_[i].controller));
            // Erasing shifts the later entries down, which is harmless because the loop ends
            // straight after.
            pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        // Queued even if the id was not found in pads_, so a listener should accept the removal of
        // a pad it does not know.
        InputEvent removed;
        removed.type = InputEventType::GamepadRemoved;
        removed.gamepad = id;
        input.Queue(removed);
        return;
    }
    InputEvent out;
    if (Translate(e, out)) input.Queue(out);
}

bool SdlInput::Push(const InputEvent& in) const {
    // Screen pixels back to window points (y down), as SDL reports them.
    const float sx = Screen::width() > 0 ? static_cast<float>(window_.width()) / Screen::width() : 1.0f;
    const float sy = Screen::height() > 0 ? static_cast<float>(window_.height()) / Screen::height() : 1.0f;
    // Undoes the mapping in Translate: with the same 1600x900 window and 800x450 Screen, (200,
    // 400) goes back to x = 400 and y = 900 - 800 = 100. The casts drop fractions, so a round trip
    // can be off by up to a point.
    const int x = static_cast<int>(in.position.x * sx);
    const int y = window_.height() - static_cast<int>(in.position.y * sy);
    const Uint32 windowId = SDL_GetWindowID(static_cast<SDL_Window*>(window_.nativeWindow()));
    SDL_Event e{};
    switch (in.type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
            // There is no reverse table, so this tries the scancodes in rising order and stops at
            // the first that maps to the key.
            for (int s = 0; s < SDL_NUM_SCANCODES && code == SDL_SCANCODE_UNKNOWN; ++s)
                if (KeyFromScancode(static_cast<SDL_Scancode>(s)) == in.key) code = static_cast<SDL_Scancode>(s);
            if (code == SDL_SCANCODE_UNKNOWN) return false;
            e.type = in.type == InputEventType::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = windowId;
            e.key.state = in.type == InputEventType::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = code;
            // The keycode depends on the active layout. Translate reads just the scancode, but
            // other readers of the SDL event may look at the keycode.
            e.key.keysym.sym = SDL_GetKeyFromScancode(code);
            break;
        }
        case InputEventType::MouseMotion:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = windowId;
            e.motion.x = x;
            e.motion.y = y;
            // Whole points only: a delta of 0.6 is sent as 0, so slow movement needs larger steps
            // to register.
            e.motion.xrel = static_cast<int>(in.delta.x);
            e.motion.yrel = static_cast<int>(-in.delta.y);
            break;
        case InputEventType::MouseButtonDown:
        case InputEventType::MouseButtonUp:
            e.type = in.type == InputEventType::MouseButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = windowId;
            e.button.state = in.type == InputEventType::MouseButtonDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.button = in.mouseButton == MouseButton::Right ? SDL_BUTTON_RIGHT
                              : in.mouseButton == MouseButton::Middle ? SDL_BUTTON_MIDDLE
                                                                      : SDL_BUTTON_LEFT;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            break;
        case InputEventType::FingerDown:
        case InputEventType::FingerMotion:
        case InputEventType::FingerUp:
            e.type = in.type == InputEventType::FingerDown     ? SDL_FINGERDOWN
                     : in.type == InputEventType::FingerMotion ? SDL_FINGERMOTION
                                                               : SDL_FINGERUP;
            e.tfinger.fingerId = static_cast<SDL_FingerID>(in.finger);
            // Fractions of the Screen equal fractions of the window, so no window size is
            // involved. The lower bound of 1 avoids dividing by zero when the Screen has no size.
            e.tfinger.x = in.position.x / static_cast<float>(std::max(1, Screen::width()));
            e.tfinger.y = 1.0f - in.position.y / static_cast<float>(std::max(1, Screen::height()));
            e.tfinger.dx = in.delta.x / static_cast<float>(std::max(1, Screen::width()));
            e.tfinger.dy = -in.delta.y / static_cast<float>(std::max(1, Screen::height()));
            e.tfinger.pressure = 1;
            break;
        case InputEventType::FocusLost:
        case InputEventType::FocusGained:
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = windowId;
            e.window.event = in.type == InputEventType::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case InputEventType::WillEnterBackground: e.type = SDL_APP_WILLENTERBACKGROUND; break;
        case InputEventType::DidEnterBackground: e.type = SDL_APP_DIDENTERBACKGROUND; break;
        case InputEventType::WillEnterForeground: e.type = SDL_APP_WILLENTERFOREGROUND; break;
        case InputEventType::DidEnterForeground: e.type = SDL_APP_DIDENTERFOREGROUND; break;
        case InputEventType::LowMemory: e.type = SDL_APP_LOWMEMORY; break;
        // Wheel and gamepad events end up here and are refused.
        default: return false;
    }
    // SDL copies the event, so the local may go out of scope. The call returns 1 when the event
    // was queued, 0 when an event filter dropped it and a negative value on error, so the last two
    // both report false.
    return SDL_PushEvent(&e) == 1;
}

void SdlInput::Sync(InputSystem& input) {
    const bool want = input.cursorLocked();
    // Calls SDL only when the request changes, not every frame.
    if (want == locked_) return;
    if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) != 0) {
        // Without relative mode the cursor at least disappears; motion still arrives.
        SDL_ShowCursor(want ? SDL_DISABLE : SDL_ENABLE);
    }
    // Recorded even when relative mode was refused, so the failing call is not repeated each
    // frame; the next attempt comes when the request changes.
    locked_ = want;
}

}  // namespace fps
