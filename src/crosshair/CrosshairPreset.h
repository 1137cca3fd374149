#pragma once
/// Crosshair presets: turn one spread value into textured rectangles around
/// the screen centre, drawn with the immediate-mode GUI (GUI pixels, origin
/// top-left, y down). A preset rotates around the centre (fixed angle or
/// continuously), hides while the player has any of its hide-state bits, and
/// draws each element with an optional outline.
///
/// Rotation adds to the GUI matrix in force: presets drawn one after another
/// in the same pass turn by the sum of their angles (Crosshair restores the
/// matrix once all three of its presets are drawn).

#include <memory>
#include <string>

#include "crosshair/CrosshairElement.h"
#include "platform/engine/Object.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "player/ControllerBase.h"

namespace fps {

/// Continuous rotation direction; None keeps the fixed angle.
enum class RotationSide : int { None = 0, Left = 1, Right = 2 };

class CrosshairUtility {
public:
    /// (screen width / 2, screen height / 2), each halved as whole numbers.
    static Vector2 GetScreenCenter();
};

class AMath {
public:
    /// `min` when value >= max, else value (no lower wrap).
    static float Loop(float value, float min, float max) { return value >= max ? min : value; }
};

class CrosshairPreset {
public:
    virtual ~CrosshairPreset() = default;

    RotationSide rotationSide = RotationSide::None;
    float angle = 0;           ///< degrees, used with RotationSide::None
    float rotationSpeed = 25;  ///< degrees per second
    /// Not drawn while the player's state shares any bit with this.
    ControllerState hideState = ControllerState::None;
    /// Name of the preset (from its data file; empty when built in code).
    std::string name;

    /// Stores the controller and the screen centre.
    virtual void Initialize(ControllerBase* controller);
    /// Draws the preset opened to `spread` px (nothing while hidden).
    virtual void DrawElementsLayout(float spread);
    /// Advances updatedAngle by the frame time (or takes the fixed angle).
    void ProcesssingRotation();

    void DrawElement(const CrosshairElement& element, const Rect& position);
    void DrawElement(const CrosshairElement& element, float x, float y, float width, float height);
    /// The primitive: outline grown by outlineAmount on every side, then the fill.
    void DrawElement(const std::shared_ptr<Texture2D>& texture, const Rect& position, Color color,
                     float outlineAmount, Color outlineColor, bool visible);
    /// A new 1 x 1 texture of one colour.
    static std::shared_ptr<Texture2D> CreateSquadTexture(Color color);

    ControllerBase* controller() const { return m_controller.get(); }
    Vector2 screenCenter() const { return m_screenCenter; }
    float updatedAngle() const { return m_updatedAngle; }
    void setUpdatedAngle(float a) { m_updatedAngle = a; }

protected:
    virtual void OnElementsGUI(float spread) = 0;

private:
    Ref<ControllerBase> m_controller;
    Vector2 m_screenCenter;
    Color m_storedColor = Color::white;
    float m_updatedAngle = 0;
};

/// Four bars (up, down, left, right) that move apart with the spread, and a
/// centre point. Left and right are described upright and drawn turned by a
/// quarter (width and height swapped on screen).
class DefaultCrosshairPreset : public CrosshairPreset {
public:
    CrosshairElement upElement{nullptr, 3, 15};
    CrosshairElement downElement{nullptr, 3, 15};
    CrosshairElement leftElement{nullptr, 3, 15};
    CrosshairElement rightElement{nullptr, 3, 15};
    CrosshairElement centerPoint{nullptr, 2, 2};

    /// After the base: every element without a texture gets a white 1 x 1 one.
    void Initialize(ControllerBase* controller) override;

protected:
    void OnElementsGUI(float spread) override;
};

/// A ring of `tickCount` ticks around the centre, each pointing at it, their
/// inner ends spread / 2 px from the centre; plus the centre point.
class TickRingCrosshairPreset : public CrosshairPreset {
public:
    CrosshairElement tick{nullptr, 2, 8};
    CrosshairElement centerPoint{nullptr, 2, 2};
    int tickCount = 8;  ///< 1..64

    void Initialize(ControllerBase* controller) override;

protected:
    void OnElementsGUI(float spread) override;
};

}  // namespace fps
