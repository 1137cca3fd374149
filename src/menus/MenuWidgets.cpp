/*
 * Builds menu widgets in code under a given parent. A Place holds the layout values, MakeRect
 * turns it into a new child object, MakeImage and MakeText add one visible component to that, and
 * the remaining builders combine these into cards, sliders, overlays and frames. Labels and
 * decorative parts switch raycastTarget off, so that pointer hits reach the image carrying the
 * control. Builders return a pointer to the main component or object, through which callers can
 * adjust it further.
 */
#include "menus/MenuWidgets.h"

#include "audio/ButtonSound.h"
#include "menus/MenuArt.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace fps::menu_ui {

// Anchor and pivot are the same point, so `position` is the offset between matching points: with
// anchor {1, 1}, {-20, -10} puts the top right corner 20 left of and 10 below the parent's.
Place At(Vector2 anchor, Vector2 position, Vector2 size) { return {anchor, anchor, anchor, position, size}; }

// Arguments go left, bottom, right, top. Inset(16, 12, 16, 0) gives position {0, 6} and size {-32,
// -12}: in a 200 x 60 parent the child is 168 x 48 and spans y = 12 to 60. Negative insets reach
// outside the parent.
Place Inset(float left, float bottom, float right, float top) {
    // Stretched anchors: the size is the inset from each edge.
    Place p{{0, 0}, {1, 1}, {0.5f, 0.5f}, {(left - right) / 2, (bottom - top) / 2}, {-(left + right), -(bottom + top)}};
    return p;
}

RectTransform* MakeRect(Component* parent, const std::string& name, const Place& place) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = place.anchorMin;
    rt->anchorMax = place.anchorMax;
    rt->pivot = place.pivot;
    rt->anchoredPosition = place.position;
    rt->sizeDelta = place.size;
    return rt;
}

UIImage* MakeImage(Component* parent, const std::string& name, const Place& place, Color color,
                   std::shared_ptr<Texture2D> texture) {
    RectTransform* rt = MakeRect(parent, name, place);
    auto* img = rt->gameObject()->AddComponent<UIImage>();
    img->color = color;
    img->texture = std::move(texture);
    return img;
}

Text* MakeText(Component* parent, const std::string& name, const Place& place, const std::string& text, int fontSize,
               TextAnchor alignment, Color color, bool bold) {
    RectTransform* rt = MakeRect(parent, name, place);
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->text = text;
    // Sizes below 12 are raised to 12.
    label->fontSize = fontSize < 12 ? 12 : fontSize;
    label->alignment = alignment;
    label->color = color;
    label->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    label->outline = true;
    label->outlineWidth = 2;
    // Otherwise a label lying on a button could take the hit meant for the button's image.
    label->raycastTarget = false;
    return label;
}

Button* MakeCard(Component* parent, const std::string& name, const Place& place, const std::string& title,
                 const std::string& subtitle, Color face, int titleSize) {
    // The minimum applies to an axis whose anchors coincide. On a stretched axis the size is a
    // negative inset, and raising -16 to 48 would make the card 48 wider than its parent.
    Place p = place;
    // Touch targets of at least 48 units.
    if (p.anchorMin.x == p.anchorMax.x && p.size.x < 48) p.size.x = 48;
    if (p.anchorMin.y == p.anchorMax.y && p.size.y < 48) p.size.y = 48;
    UIImage* img = MakeImage(parent, name, p, face);
    GameObject* go = img->gameObject();
    auto* button = go->AddComponent<Button>();
    go->AddComponent<ButtonSound>(AudioLibrary::ButtonClick, false);
    if (subtitle.empty()) {
        MakeText(img, "Title", Inset(8, 4, 8, 4), title, titleSize, TextAnchor::MiddleCenter, Color::white, true);
    } else {
        // Both labels cover nearly the whole face and are kept apart by alignment alone, so the
        // card must be tall enough for two lines.
        MakeText(img, "Title", Inset(16, 0, 16, 12), title, titleSize, TextAnchor::UpperLeft, Color::white, true);
        Text* sub = MakeText(img, "Subtitle", Inset(16, 12, 16, 0), subtitle, 18, TextAnchor::LowerLeft,
                             menu_art::kMuted);
        sub->outline = false;
    }
    return button;
}

Slider* MakeTouchSlider(Component* parent, const std::string& name, const Place& place, float minValue,
                        float maxValue) {
    constexpr float kTrack = 16, kHandle = 56;
    // Invisible, but as large as `place`, so a touch beside the 16 unit track still lands on the
    // slider.
    UIImage* hit = MakeImage(parent, name, place, Color{1, 1, 1, 0});
    Place band{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {}, {0, kTrack}};
    MakeImage(hit, "Track", band, Color{0.1f, 0.12f, 0.14f, 1})->raycastTarget = false;
    RectTransform* fillArea = MakeRect(hit, "Fill Area", band);
    UIImage* fill = MakeImage(fillArea, "Fill", Inset(0, 0, 0, 0), menu_art::kGold);
    fill->raycastTarget = false;
    // The handle's centre travels the track inset by half a handle at each end.
    RectTransform* handleArea = MakeRect(hit, "Handle Slide Area", Inset(kHandle / 2, 0, kHandle / 2, 0));
    UIImage* handle = MakeImage(handleArea, "Handle", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {}, {kHandle, kHandle}},
                                Color::white);
    handle->raycastTarget = false;
    // The height is written as a difference from the hit area's height, which suits vertically
    // stretched anchors: with a height of 60, 60 + (56 - 60) = 56. `place` must therefore carry a
    // real height, not an inset.
    handle->rectTransform()->sizeDelta = {kHandle, kHandle - (place.size.y)};
    auto* slider = hit->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill->rectTransform();
    slider->handleRect = handle->rectTransform();
    slider->setTargetGraphic(handle);
    slider->setMinValue(minValue);
    slider->setMaxValue(maxValue);
    return slider;
}

// The action runs long after this call returns, so a lambda passed here must not capture the
// caller's locals by reference.
void OnClick(Button* button, std::function<void()> action) { button->onClick.Subscribe(button, std::move(action)); }

// The padlock is a child of the shade, so switching the returned object off hides both.
GameObject* MakeLockOverlay(Component* parent, const std::string& name, float padlockSize) {
    UIImage* shade = MakeImage(parent, name, Inset(0, 0, 0, 0), menu_art::kLockShade);
    MakeImage(shade, "Padlock", At({0.5f, 0.5f}, {}, {padlockSize, padlockSize}), Color::white, menu_art::Padlock());
    return shade->gameObject();
}

GameObject* MakeFrame(Component* parent, const std::string& name, float thickness, Color color) {
    // Negative insets make the frame larger than its parent: a thickness of 4 adds 8 to width and
    // height, so the bars surround the content instead of covering it.
    RectTransform* frame = MakeRect(parent, name, Inset(-thickness, -thickness, -thickness, -thickness));
    auto bar = [&](const char* n, Vector2 amin, Vector2 amax, Vector2 size) {
        Place p{amin, amax, {0.5f, 0.5f}, {}, size};
        UIImage* img = MakeImage(frame, n, p, color);
        img->raycastTarget = false;
        // Pin the bar to its edge: the pivot sits on the edge line.
        auto* rt = img->rectTransform();
        // On the axis where the anchors coincide, the pivot takes their value. "Top" gets {0.5, 1}
        // and grows downward from the outer edge, ending where the parent begins.
        rt->pivot = {amin.x == amax.x ? amin.x : 0.5f, amin.y == amax.y ? amin.y : 0.5f};
    };
    bar("Top", {0, 1}, {1, 1}, {0, thickness});
    bar("Bottom", {0, 0}, {1, 0}, {0, thickness});
    // The side bars run the full height and overlap the top and bottom ones in the corners, so a
    // translucent colour looks denser there.
    bar("Left", {0, 0}, {0, 1}, {thickness, 0});
    bar("Right", {1, 0}, {1, 1}, {thickness, 0});
    return frame->gameObject();
}

}  // namespace fps::menu_ui
