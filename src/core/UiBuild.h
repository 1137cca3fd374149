#pragma once
/// Small builders for the screens the game's scenes put together in code:
/// canvases, panels, labels, buttons and sliders with the house look (high
/// contrast text with a dark outline, touch targets of at least 48 units at
/// the 1280 x 720 reference). Call them while a scene is being built.

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/ui/Text.h"

namespace fps {

class Button;
class Canvas;
class Component;
class Slider;
class Transform;
class UIImage;

/// Where an element sits in its parent: one anchor point, the pivot at it,
/// an offset and a size, in canvas units (1280 x 720 reference).
struct UiPlace {
    Vector2 anchor{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position;
    Vector2 size{200, 60};
};

/// A root canvas covering the screen; `shown` is its enabled flag.
Canvas* MakeScreenCanvas(const std::string& name, int sortingOrder, bool shown);
/// A flat rectangle; `fill` stretches it over the parent instead of `place`.
UIImage* MakePanel(Component* parent, const std::string& name, const UiPlace& place, Color color, bool fill = false);
/// A dark, mostly opaque panel over the whole parent (behind a screen's content).
UIImage* MakeBackdrop(Component* parent, const std::string& name);
/// A label with an outline; fontSize in points (>= 12).
Text* MakeLabel(Component* parent, const std::string& name, const UiPlace& place, const std::string& text,
                int fontSize = 28, TextAnchor alignment = TextAnchor::MiddleCenter);
/// A push button with a centred caption.
Button* MakeButton(Component* parent, const std::string& name, const UiPlace& place, const std::string& caption);
/// A horizontal slider over [minValue, maxValue] with a fill and a handle.
Slider* MakeSlider(Component* parent, const std::string& name, const UiPlace& place, float minValue, float maxValue);

}  // namespace fps
