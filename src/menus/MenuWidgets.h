#pragma once
/// Building blocks of the menu screens, in canvas units (1280 x 720
/// reference): rectangles with anchors, big card buttons that click (a
/// ButtonSound each), icons, lock overlays and highlight frames. Call them
/// while a scene is being built.

#include <functional>
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/ui/Text.h"

namespace fps {

class Button;
class Component;
class GameObject;
class RectTransform;
class Slider;
class Texture2D;
class UIImage;

namespace menu_ui {

/// Where an element sits: anchors in the parent, pivot, offset and size.
struct Place {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position;
    Vector2 size{100, 100};
};

/// A point anchor with the pivot at the same fraction (0, 1 = top-left ...).
Place At(Vector2 anchor, Vector2 position, Vector2 size);
/// Fills the parent, inset by `left`, `bottom`, `right`, `top` units.
Place Inset(float left, float bottom, float right, float top);

RectTransform* MakeRect(Component* parent, const std::string& name, const Place& place);
UIImage* MakeImage(Component* parent, const std::string& name, const Place& place, Color color,
                   std::shared_ptr<Texture2D> texture = nullptr);
Text* MakeText(Component* parent, const std::string& name, const Place& place, const std::string& text, int fontSize,
               TextAnchor alignment = TextAnchor::MiddleCenter, Color color = Color::white, bool bold = false);
/// A card button: a coloured face, a bold title and an optional subtitle
/// under it; clicks play the menu's button sound.
Button* MakeCard(Component* parent, const std::string& name, const Place& place, const std::string& title,
                 const std::string& subtitle, Color face, int titleSize = 30);
/// A slider over [minValue, maxValue] for a finger: the whole `place` (make
/// it 88 units tall) takes the touch, a thin track and a round handle show it.
Slider* MakeTouchSlider(Component* parent, const std::string& name, const Place& place, float minValue,
                        float maxValue);
/// Calls `action` on each click of `button`.
void OnClick(Button* button, std::function<void()> action);
/// A dark shade over the whole parent with a padlock in the middle.
GameObject* MakeLockOverlay(Component* parent, const std::string& name, float padlockSize);
/// A gold outline along the parent's edges, `thickness` units wide.
GameObject* MakeFrame(Component* parent, const std::string& name, float thickness, Color color);

}  // namespace menu_ui
}  // namespace fps
