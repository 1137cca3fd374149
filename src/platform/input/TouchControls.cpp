#include "platform/input/TouchControls.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputNames.h"
#include "platform/input/TouchButton.h"
#include "platform/input/TouchLookArea.h"
#include "platform/input/TouchStick.h"
#include "platform/input/TouchVisibility.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Texture2D.h"
#include "platform/ui/UIImage.h"

namespace fps {

namespace {

constexpr int kLookOrder = -10;
constexpr int kControlsOrder = 5;
constexpr float kFireSize = 150;
constexpr float kButtonSize = 88;
// The smallest a control may be on the display: a thumb's width.
constexpr float kMinimumTouchMillimetres = 9;

// Draws plain white and puts the shape in the alpha, so the image's colour can tint it. With n =
// 128 the radius r is 63, and d is the distance from the pixel's centre to the texture's. `inner`
// is the hole's radius as a fraction of r; 0 gives a filled disc.
std::shared_ptr<Texture2D> RoundTexture(float inner) {
    constexpr int n = 128;
    auto t = std::make_shared<Texture2D>(n, n);
    const float r = 0.5f * n - 1.0f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float d = std::hypot(static_cast<float>(x) + 0.5f - 0.5f * n, static_cast<float>(y) + 0.5f - 0.5f * n);
            // Coverage falls over one pixel at the rim: d = 62.5 gives 1, d = 63 gives 0.5 and d =
            // 63.5 gives 0.
            float outside = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            // For an inner of 0.8 the hole's edge lies at 50.4, so alpha climbs from 0 at d = 49.9
            // to 1 at d = 50.9.
            float hole = inner > 0 ? std::clamp(d - inner * r + 0.5f, 0.0f, 1.0f) : 1.0f;
            t->SetPixel(x, y, Color(1, 1, 1, outside * hole));
        }
    }
    t->wrapMode = TextureWrapMode::Clamp;
    t->Apply();
    return t;
}

Canvas* MakeCanvas(const char* name, int order, bool alwaysShown) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = order;
    // TouchVisibility looks for the Canvas on its own object, so it has to be added here and not
    // on a child.
    go->AddComponent<TouchVisibility>()->always = alwaysShown;
    return canvas;
}

// Both anchors are one point, so `size` is the element's full size and does not stretch with the
// parent. With the pivot in the middle, `position` runs from that anchor to the element's centre.
RectTransform* Place(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// Returns the image so that callers can replace the white colour or turn off raycastTarget.
UIImage* Round(RectTransform* rt, const std::shared_ptr<Texture2D>& texture, float alpha) {
    auto* img = rt->gameObject()->AddComponent<UIImage>();
    img->texture = texture;
    img->color = Color(1, 1, 1, alpha);
    return img;
}

void Caption(RectTransform* parent, const char* text, int size) {
    GameObject* go = GameObject::Create("Text", parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->Stretch();
    auto* label = go->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->fontStyle = FontStyle::Bold;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = Color::white;
    label->outline = true;
    label->outlineWidth = 1.5f;
    // The label stretches over the whole button, so it is kept out of raycasts and the touch lands
    // on the button's own image.
    label->raycastTarget = false;
}

// Grows the controls to at least kMinimumTouchMillimetres on the display
// (the screen's density with the canvas's scale), on top of the player's own
// button scale, as far as the cluster still fits the screen. Every size and
// distance was laid out at scale 1 about its screen corner, so one factor
// scales the whole layout. Checked every frame: a resized window, a new
// density or a changed safe margin follow.
class TouchControlsFit final : public Behaviour {
public:
    struct Entry {
        RectTransform* rect;
        Vector2 position, size;
    };
    Canvas* canvas = nullptr;
    std::vector<Entry> entries;
    TouchStick* stick = nullptr;
    float stickDiameter = 0;
    float buttonScale = 1;
    /// Scale-1 extents of the button cluster from its corner, and the stick zone's width.
    Vector2 clusterExtent;
    float stickZoneWidth = 0;
    float smallestButton = 0;

    float Factor() const {
        const float units = Screen::PixelsForMillimetres(kMinimumTouchMillimetres) / std::max(canvas->scaleFactor(), 1e-3f);
        float k = std::max(buttonScale, units / smallestButton);
        // The cluster stays on screen and clear of the stick: fitting wins over size.
        const Rect area = canvas->rectTransform()->rect();
        const float fitsHigh = (area.height - kEdgeRoom) / clusterExtent.y;
        const float fitsWide = (area.width - stickZoneWidth - kEdgeRoom) / clusterExtent.x;
        return std::max(0.5f, std::min({k, fitsHigh, fitsWide}));
    }

protected:
    void Start() override { Apply(); }
    void Update() override { Apply(); }

private:
    static constexpr float kEdgeRoom = 24;
    void Apply() {
        if (!canvas) return;
        const float k = Factor();
        if (k == applied_) return;
        applied_ = k;
        for (const Entry& e : entries) {
            e.rect->anchoredPosition = e.position * k;
            e.rect->sizeDelta = e.size * k;
        }
        if (stick) stick->radius = 0.4f * stickDiameter * k;
    }
    float applied_ = -1;
};

}  // namespace

// Built on the first call and kept until the program ends. Later calls return the same texture, so
// a change to its pixels would show on every control that uses it.
const std::shared_ptr<Texture2D>& DiscTexture() {
    static const std::shared_ptr<Texture2D> t = RoundTexture(0);
    return t;
}

const std::shared_ptr<Texture2D>& RingTexture() {
    static const std::shared_ptr<Texture2D> t = RoundTexture(0.8f);
    return t;
}

std::vector<GameObject*> TouchControls::buttons() const {
    std::vector<GameObject*> out;
    // The order of this list is the order of the result; null slots, such as pause in a layout
    // without it, are left out.
    for (GameObject* g : {fire, zoom, reload, jump, crouch, use, camera, bulletTime, pause})
        if (g) out.push_back(g);
    return out;
}

TouchControls BuildTouchControls(const TouchLayout& layout) {
    const InputSettings s = layout.settings.Clamped();
    // Laid out at scale 1; TouchControlsFit applies the player's scale and the display's minimum.
    const float scale = 1.0f;
    const float alpha = s.opacity;
    // Right-handed: stick left, buttons right. Mirroring flips every x.
    const float side = s.leftHanded ? -1.0f : 1.0f;
    const Vector2 buttonCorner{s.leftHanded ? 0.0f : 1.0f, 0.0f};
    const Vector2 stickCorner{s.leftHanded ? 1.0f : 0.0f, 0.0f};

    TouchControls c;
    c.lookCanvas = MakeCanvas("TouchLook", kLookOrder, layout.alwaysShown);
    {
        GameObject* go = GameObject::Create("LookArea", c.lookCanvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = {s.leftHanded ? 0.0f : 0.5f, 0};
        rt->anchorMax = {s.leftHanded ? 0.5f : 1.0f, 1};
        rt->sizeDelta = {};
        auto* img = go->AddComponent<UIImage>();
        img->color = Color(1, 1, 1, 0);  // invisible, but it catches the touches
        go->AddComponent<TouchLookArea>();
        c.look = go;
    }

    c.controlsCanvas = MakeCanvas("TouchControls", kControlsOrder, layout.alwaysShown);
    GameObject* root = c.controlsCanvas->gameObject();
    auto* fit = root->AddComponent<TouchControlsFit>();
    fit->canvas = c.controlsCanvas;
    fit->buttonScale = s.buttonScale;
    auto keep = [fit](RectTransform* rt) { fit->entries.push_back({rt, rt->anchoredPosition, rt->sizeDelta}); };

    {
        // The zone is wide and tall so a thumb finds it without looking.
        RectTransform* zone = Place(root, "MoveStick", stickCorner, {side * 260.0f, 220.0f}, {520, 440});
        zone->gameObject()->AddComponent<UIImage>()->color = Color(1, 1, 1, 0);
        const float d = 200 * scale;
        RectTransform* base = Place(zone->gameObject(), "Base", {0, 0}, {s.leftHanded ? 320.0f : 200.0f, 190},
                                    {d, d});
        Round(base, RingTexture(), alpha)->raycastTarget = false;
        RectTransform* knob = Place(base->gameObject(), "Knob", {0.5f, 0.5f}, {}, {0.45f * d, 0.45f * d});
        Round(knob, DiscTexture(), alpha)->raycastTarget = false;
        auto* stick = zone->gameObject()->AddComponent<TouchStick>();
        stick->base = base;
        stick->knob = knob;
        stick->radius = 0.4f * d;
        c.moveStick = zone->gameObject();
        // The zone keeps its size (it is where a thumb lands); the stick itself grows.
        keep(base);
        keep(knob);
        fit->stick = stick;
        fit->stickDiameter = d;
        fit->stickZoneWidth = zone->sizeDelta.x;
    }

    struct Placement {
        const char* name;
        const char* button;
        const char* caption;
        float radius;  // from the fire button's centre, reference units
        float angle;   // degrees counter-clockwise from +x, mirrored with the layout
        GameObject* TouchControls::*slot;
    };
    // Two rings round the fire button; every distance scales with the buttons
    // about the screen corner, so a layout that fits at 1 fits at any size.
    // Hit areas are the squares, so diagonal neighbours sit further out.
    const Placement placements[] = {
        {"ZoomButton", InputNames::kZoom, "ZOOM", 130, 180, &TouchControls::zoom},
        {"ReloadButton", InputNames::kReload, "RELOAD", 170, 135, &TouchControls::reload},
        {"JumpButton", InputNames::kJump, "JUMP", 130, 90, &TouchControls::jump},
        {"CrouchButton", InputNames::kCrouch, "CROUCH", 170, 225, &TouchControls::crouch},
        {"UseButton", InputNames::kUse, "USE", 260, 160, &TouchControls::use},
        {"CameraButton", InputNames::kToggleCamera, "VIEW", 260, 125, &TouchControls::camera},
        {"BulletTimeButton", InputNames::kBulletTime, "SLOW", 260, 70, &TouchControls::bulletTime},
    };
    const Vector2 fireAt = Vector2(-170.0f * side, 180.0f) * scale;
    {
        RectTransform* fire = Place(root, "FireButton", buttonCorner, fireAt, Vector2::one * (kFireSize * scale));
        Round(fire, DiscTexture(), alpha)->color = Color(0.85f, 0.2f, 0.15f, alpha);
        Caption(fire, "FIRE", 26);
        auto* b = fire->gameObject()->AddComponent<TouchButton>();
        b->button = InputNames::kFire;
        b->looksOnDrag = true;
        c.fire = fire->gameObject();
        keep(fire);
    }
    Vector2 extent = Vector2(std::fabs(fireAt.x), fireAt.y) + Vector2::one * (0.5f * kFireSize);
    for (const Placement& place : placements) {
        const float a = place.angle * Mathf::Deg2Rad;
        const Vector2 at = fireAt + Vector2(std::cos(a) * side, std::sin(a)) * (place.radius * scale);
        RectTransform* rt = Place(root, place.name, buttonCorner, at, Vector2::one * (kButtonSize * scale));
        Round(rt, DiscTexture(), alpha)->color = Color(0.12f, 0.14f, 0.18f, alpha);
        Caption(rt, place.caption, 16);
        rt->gameObject()->AddComponent<TouchButton>()->button = place.button;
        c.*place.slot = rt->gameObject();
        keep(rt);
        extent = Vector2::Max(extent, Vector2(std::fabs(at.x), at.y) + Vector2::one * (0.5f * kButtonSize));
    }
    fit->clusterExtent = extent;
    fit->smallestButton = kButtonSize;
    if (layout.pauseButton) {
        const Vector2 corner{s.leftHanded ? 1.0f : 0.0f, 1.0f};
        RectTransform* rt = Place(root, "PauseButton", corner, {side * 60.0f, -150.0f},
                                  Vector2::one * (72 * scale));
        Round(rt, DiscTexture(), alpha)->color = Color(0.12f, 0.14f, 0.18f, alpha);
        Caption(rt, "II", 22);
        rt->gameObject()->AddComponent<TouchButton>()->button = InputNames::kPause;
        c.pause = rt->gameObject();
        keep(rt);
        fit->smallestButton = std::min(fit->smallestButton, 72.0f);
    }
    return c;
}

}  // namespace fps
