/*
 * Assembles styled UI objects in code, each builder stacking on simpler ones. MakePanel gets a
 * placed or stretched rect and puts an image on it; the backdrop, button and slider are panels
 * with more parts, while a label is a placed rect with text. Each builder but MakeScreenCanvas
 * creates its object under the parent's transform, so the parent must not be null. The returned
 * component is the handle for further set-up, such as the caller's own callbacks.
 */
#include "core/UiBuild.h"

#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace fps {

namespace {

const Color kPanel{0.08f, 0.09f, 0.11f, 0.85f};
const Color kButton{0.18f, 0.36f, 0.62f, 1};
const Color kTrack{0.25f, 0.25f, 0.28f, 1};
const Color kFill{0.95f, 0.72f, 0.15f, 1};

// Both anchors get the same point, so the size is the element's own and does not follow the
// parent's.
RectTransform* MakeRect(Component* parent, const std::string& name, const UiPlace& place) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = place.anchor;
    rt->anchorMax = place.anchor;
    rt->pivot = place.pivot;
    rt->anchoredPosition = place.position;
    rt->sizeDelta = place.size;
    return rt;
}

RectTransform* MakeFilling(Component* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->Stretch();
    // A backdrop covers the screen's cut-out margin too, so nothing shows through there.
    rt->bleedsIntoSafeMargin = true;
    return rt;
}

}  // namespace

Canvas* MakeScreenCanvas(const std::string& name, int sortingOrder, bool shown) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    // Only the canvas component is switched here; the object itself is not deactivated.
    canvas->setEnabled(shown);
    return canvas;
}

// With `fill` set, `place` is never read, which is why the callers below pass {} for it.
UIImage* MakePanel(Component* parent, const std::string& name, const UiPlace& place, Color color, bool fill) {
    RectTransform* rt = fill ? MakeFilling(parent, name) : MakeRect(parent, name, place);
    auto* img = rt->gameObject()->AddComponent<UIImage>();
    img->color = color;
    return img;
}

UIImage* MakeBackdrop(Component* parent, const std::string& name) { return MakePanel(parent, name, {}, kPanel, true); }

Text* MakeLabel(Component* parent, const std::string& name, const UiPlace& place, const std::string& text,
                int fontSize, TextAnchor alignment) {
    RectTransform* rt = MakeRect(parent, name, place);
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->text = text;
    // Smaller requests are raised: 9 becomes 12.
    label->fontSize = fontSize < 12 ? 12 : fontSize;
    label->alignment = alignment;
    label->color = Color::white;
    label->outline = true;
    label->outlineWidth = 2;
    // Keeps the text from catching touches meant for the button it lies on.
    label->raycastTarget = false;
    return label;
}

Button* MakeButton(Component* parent, const std::string& name, const UiPlace& place, const std::string& caption) {
    // Works on a copy so the minimum touch size can be applied to each axis alone: 200 x 30
    // becomes 200 x 48.
    UiPlace p = place;
    if (p.size.x < 48) p.size.x = 48;
    if (p.size.y < 48) p.size.y = 48;
    UIImage* img = MakePanel(parent, name, p, kButton);
    auto* button = img->gameObject()->AddComponent<Button>();
    Text* label = MakeLabel(img, "Text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, p.size}, caption, 26);
    // Replaces the fixed placement just given, so the caption's box follows the button if it is
    // resized later.
    label->rectTransform()->Stretch();
    return button;
}

Slider* MakeSlider(Component* parent, const std::string& name, const UiPlace& place, float minValue, float maxValue) {
    UIImage* track = MakePanel(parent, name, place, kTrack);
    GameObject* go = track->gameObject();
    RectTransform* fillArea = MakeFilling(track, "Fill Area");
    UIImage* fill = MakePanel(fillArea, "Fill", {}, kFill, true);
    RectTransform* handleArea = MakeFilling(track, "Handle Slide Area");
    // The slider stretches the knob to the track's height; it stands 8 units
    // proud of it above and below.
    UIImage* handle = MakePanel(handleArea, "Handle", {{0, 0.5f}, {0.5f, 0.5f}, {}, {28, 16}}, Color(0.92f, 0.92f, 0.9f));
    // Added once the parts exist, since it is handed their rects. The starting value is not set
    // here; that is left to the caller.
    auto* slider = go->AddComponent<Slider>();
    slider->fillRect = fill->rectTransform();
    slider->handleRect = handle->rectTransform();
    slider->setMinValue(minValue);
    slider->setMaxValue(maxValue);
    return slider;
}

}  // namespace fps
