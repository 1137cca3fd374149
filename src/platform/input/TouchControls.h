#pragma once
/// The standard on-screen controls of a match, built as UI elements:
///
///   - a look area over the right half of the screen, under everything
///     ("TouchLook" canvas, sorting order -10): drag to look;
///   - the movement stick bottom left ("MoveStick");
///   - the fire button, large, bottom right ("FireButton": drag it to aim
///     while firing), and round it "ZoomButton", "ReloadButton",
///     "JumpButton", "CrouchButton", "UseButton", "CameraButton" and
///     "BulletTimeButton"; "PauseButton" top left. They sit on the
///     "TouchControls" canvas (sorting order 5: over the HUD, under the
///     pause and end screens).
///
/// Sizes are canvas units at the 1280 x 720 reference (the fire button 150,
/// the others 88), scaled by the settings' buttonScale and grown further
/// where the display needs it so that no control is under 9 mm at the
/// screen's density (Screen::effectiveDpi), as far as the cluster still fits
/// the screen; they are drawn at their opacity; leftHanded mirrors the
/// layout. Both canvases
/// show only while the player plays by touch (TouchVisibility) unless
/// `alwaysShown`. The game shows and hides single controls per mode through
/// the objects returned here.

#include <memory>
#include <vector>

#include "platform/input/InputSettings.h"

namespace fps {

class Canvas;
class GameObject;
class Texture2D;

struct TouchLayout {
    InputSettings settings;
    bool alwaysShown = false;
    bool pauseButton = true;
};

struct TouchControls {
    Canvas* lookCanvas = nullptr;
    Canvas* controlsCanvas = nullptr;
    GameObject* look = nullptr;
    GameObject* moveStick = nullptr;
    GameObject* fire = nullptr;
    GameObject* zoom = nullptr;
    GameObject* reload = nullptr;
    GameObject* jump = nullptr;
    GameObject* crouch = nullptr;
    GameObject* use = nullptr;
    GameObject* camera = nullptr;
    GameObject* bulletTime = nullptr;
    /// Null when the layout has no pause button.
    GameObject* pause = nullptr;

    /// Every button (not the stick or the look area), fire first.
    std::vector<GameObject*> buttons() const;
};

/// Builds the controls in the scene being built (or the current one).
TouchControls BuildTouchControls(const TouchLayout& layout = {});

/// Shared white textures for round controls: a filled disc and a ring
/// (`thickness` of the radius), 128 pixels, anti-aliased edges.
const std::shared_ptr<Texture2D>& DiscTexture();
const std::shared_ptr<Texture2D>& RingTexture();

}  // namespace fps
