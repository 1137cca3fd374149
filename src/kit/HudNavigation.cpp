/*
 * Turns the contact list into radar dots, a compass strip and an edge arrow for the nearest enemy.
 * Update does the geometry and leaves its results in public fields; OnGUI draws from those fields,
 * so what appears is as fresh as the last Update. Match events switch the drawing on and off
 * through `shown`, while Update keeps computing either way. All angles share one convention,
 * degrees clockwise from +Z, and GUI y grows downwards, which is why the forward component is
 * negated when it becomes pixels.
 */
#include "kit/HudNavigation.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/GUI.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Texture2D.h"

namespace fps {

namespace {

// Textures of the navigation HUD, made once per process.
struct NavTextures {
    Texture2DRef disc, dot, ring, arrow, bar, tick;
};

// Distances are measured from pixel centres (the + 0.5), which keeps the disc symmetric for even
// sizes. An edge width of 0 gives a plain disc, and a clear fill gives a ring.
Texture2DRef Circle(int size, Color fill, Color edge, float edgeWidth) {
    auto t = std::make_shared<Texture2D>(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            Color c = Color::clear;
            if (d <= r) c = d >= r - edgeWidth ? edge : fill;
            t->SetPixel(x, y, c);
        }
    }
    t->Apply();
    return t;
}

// A triangle pointing up (towards the top row, y = size - 1).
Texture2DRef Arrow(int size) {
    auto t = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y) {
        // Half the width of this row: the full half size at y = 0, shrinking linearly towards the
        // tip in the top row.
        const float half = 0.5f * size * (1.0f - static_cast<float>(y) / size);
        for (int x = 0; x < size; ++x) {
            const bool in = std::fabs(x + 0.5f - size * 0.5f) <= half;
            t->SetPixel(x, y, in ? Color::white : Color::clear);
        }
    }
    t->Apply();
    return t;
}

Texture2DRef Flat(Color c) {
    auto t = std::make_shared<Texture2D>(4, 4);
    t->Fill(c);
    t->Apply();
    return t;
}

const NavTextures& Textures() {
    // Built on the first call, so no texture is made before something is drawn. The initialisers
    // follow the member order of NavTextures.
    static const NavTextures tex{
        Circle(128, {0.05f, 0.08f, 0.06f, 0.55f}, {0.8f, 0.9f, 0.8f, 0.8f}, 3.0f),
        Circle(32, Color::white, Color::white, 0),
        Circle(32, Color::clear, Color::white, 5.0f),
        Arrow(32),
        Flat({0.02f, 0.03f, 0.03f, 0.55f}),
        Flat(Color::white),
    };
    return tex;
}

constexpr const char* kCardinals[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

}  // namespace

float HudNavigation::Heading(Vector3 direction) {
    // A vertical or zero direction has no heading and reports 0. Otherwise the wrap makes negative
    // angles positive: -X gives -90 from atan2 and comes out as 270.
    if (direction.x == 0 && direction.z == 0) return 0;
    return Mathf::Repeat(std::atan2(direction.x, direction.z) * Mathf::Rad2Deg, 360.0f);
}

bool HudNavigation::RadarOffset(Vector3 centre, float headingDeg, Vector3 target, float range, float radiusPx,
                                Vector2& out) {
    const Vector3 d = target - centre;
    const float flat = std::hypot(d.x, d.z);
    // Height is ignored, so an agent on another floor counts by its ground distance. Rejecting a
    // range of 0 or less also protects the division below; `out` is left untouched on failure.
    if (flat > range || range <= 0) return false;
    const float h = headingDeg * Mathf::Deg2Rad;
    // Rotates the ground offset into the player's frame. At heading 90 a target 10 m along +X has
    // right 0 and ahead 10; with a 50 m range and a 90 px radius it lands at (0, -18), straight
    // above the middle.
    const float right = d.x * std::cos(h) - d.z * std::sin(h);
    const float ahead = d.x * std::sin(h) + d.z * std::cos(h);
    out = Vector2(right, -ahead) * (radiusPx / range);
    return true;
}

void HudNavigation::OnEnable() {
    subscribedTo_ = KitHooks::matchEvents;
    if (subscribedTo_) subscribedTo_->Subscribe(this);
}

void HudNavigation::OnDisable() {
    if (subscribedTo_) subscribedTo_->Unsubscribe(this);
    subscribedTo_ = nullptr;
}

const NavigationContacts* HudNavigation::Source() {
    // The hook is checked on each call, so a source installed later takes over from the object
    // found by name.
    if (KitHooks::navigationContacts) return KitHooks::navigationContacts;
    if (found_) return found_.get();
    // Looking an object up by name walks the scene: at most once a second.
    const float now = Time::unscaledTime();
    if (now < nextLookup_) return nullptr;
    // Set before the lookup, so a failed search also waits out the second.
    nextLookup_ = now + 1.0f;
    if (GameObject* manager = GameObject::Find("NPC Manager")) found_ = manager->GetComponent<NavigationContacts>();
    return found_.get();
}

void HudNavigation::Update() {
    // Cleared before the player check, so losing the player leaves no old dots or arrow on screen.
    blips.clear();
    indicatorVisible = false;
    nearestEnemyDistance = Mathf::Infinity;
    const Transform* p = player.get();
    if (!p) return;
    const Transform* v = view ? view.get() : p;
    heading = Heading(v->forward());

    contacts_.clear();
    if (const NavigationContacts* src = Source()) src->CollectContacts(contacts_);

    const Vector2 middle = radarRect.center();
    const float radius = radarRect.width * 0.5f;
    // Points into contacts_, which must not change until the indicator below has been computed.
    const NavigationContact* nearest = nullptr;
    for (const NavigationContact& c : contacts_) {
        Vector2 off;
        const bool friendly = c.faction == 1;
        if (RadarOffset(p->position(), heading, c.position, radarRange, radius, off)) {
            blips.push_back({middle + off, friendly, c.alerted});
        }
        // The nearest enemy is sought among all contacts, including those beyond radar range, so
        // the arrow can point at an enemy that has no dot.
        if (!friendly) {
            const Vector3 d = c.position - p->position();
            const float dist = std::hypot(d.x, d.z);
            if (dist < nearestEnemyDistance) {
                nearestEnemyDistance = dist;
                nearest = &c;
            }
        }
    }

    if (nearest) {
        // The signed shortest turn, so north needs no special case: heading 350 and an enemy at 10
        // give +20, not -340, which is inside the default 40 degrees and shows no arrow.
        const float bearing = Mathf::DeltaAngle(heading, Heading(nearest->position - p->position()));
        if (std::fabs(bearing) > onScreenHalfAngle) {
            const float b = bearing * Mathf::Deg2Rad;
            const Vector2 half(Screen::width() * 0.5f, Screen::height() * 0.5f);
            indicatorVisible = true;
            indicatorAngle = bearing;
            // Places the arrow on an ellipse inset by the margin. On a 1920x1080 screen with a
            // margin of 56, bearing 90 gives (1864, 540) and bearing 180, directly behind, gives
            // (960, 1024).
            indicatorPosition = half + Vector2(std::sin(b) * (half.x - indicatorMargin),
                                               -std::cos(b) * (half.y - indicatorMargin));
        }
    }
}

void HudNavigation::OnGUI() {
    if (!shown) return;
    if (showRadar) DrawRadar();
    if (showCompass) DrawCompass();
    if (showIndicator && indicatorVisible) DrawIndicator();
    // The draw methods leave their own tint set, so it is put back to white for whatever draws
    // next.
    GUI::setColor(Color::white);
}

void HudNavigation::DrawRadar() {
    const NavTextures& tex = Textures();
    GUI::setColor(Color::white);
    GUI::DrawTexture(radarRect, tex.disc);
    const Vector2 middle = radarRect.center();
    // The player: a small arrow pointing the way he looks (always up).
    GUI::DrawTexture(Rect(middle.x - 6, middle.y - 7, 12, 14), tex.arrow);
    for (const Blip& b : blips) {
        const Rect r(b.position.x - blipSize * 0.5f, b.position.y - blipSize * 0.5f, blipSize, blipSize);
        GUI::setColor(b.friendly ? friendColour : enemyColour);
        GUI::DrawTexture(r, tex.dot);
        if (b.alerted) {
            const float s = blipSize * 1.8f;
            GUI::setColor(alertColour);
            GUI::DrawTexture(Rect(b.position.x - s * 0.5f, b.position.y - s * 0.5f, s, s), tex.ring);
        }
    }
}

void HudNavigation::DrawCompass() {
    const NavTextures& tex = Textures();
    const float left = (Screen::width() - compassWidth) * 0.5f;
    const Rect bar(left, compassTop, compassWidth, compassHeight);
    GUI::setColor(Color::white);
    GUI::DrawTexture(bar, tex.bar);
    const float pxPerDeg = compassWidth / compassSpan;
    const float half = compassSpan * 0.5f;
    // Ticks every 15 degrees; the cardinal letters every 45.
    const float first = std::ceil((heading - half) / 15.0f) * 15.0f;
    // `a` is left unwrapped so that positions stay continuous across north. At heading 350 with a
    // 180 degree span the ticks run from 270 to 435; 405 sits 55 degrees right of centre and is
    // labelled as 45, NE.
    for (float a = first; a <= heading + half; a += 15.0f) {
        const float x = bar.center().x + (a - heading) * pxPerDeg;
        // Rounds before the whole-degree tests, and the modulo folds a rounded 360 back to 0. The
        // result stays within 0..359, which keeps at / 45 inside the eight letters.
        const int at = static_cast<int>(Mathf::Repeat(a, 360.0f) + 0.5f) % 360;
        const bool major = at % 45 == 0;
        const float h = major ? compassHeight * 0.45f : compassHeight * 0.25f;
        GUI::setColor(Color(1, 1, 1, major ? 0.95f : 0.6f));
        GUI::DrawTexture(Rect(x - 1, compassTop + compassHeight - h, 2, h), tex.tick);
        if (major) GUI::Label(Rect(x - 14, compassTop, 28, compassHeight * 0.55f), kCardinals[at / 45]);
    }
    // The heading itself, under the centre mark.
    GUI::setColor(alertColour);
    GUI::DrawTexture(Rect(bar.center().x - 1.5f, compassTop, 3, compassHeight), tex.tick);
    char digits[8];
    // The modulo makes 359.7 read 000 instead of 360.
    std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(heading + 0.5f) % 360);
    GUI::setColor(Color::white);
    GUI::Label(Rect(bar.center().x - 20, compassTop + compassHeight, 40, 22), digits);
}

void HudNavigation::DrawIndicator() {
    // The rotation applies to the whole GUI, so the matrix is saved here and restored after the
    // arrow is drawn.
    const Matrix4x4 saved = GUI::matrix();
    GUIUtility::RotateAroundPivot(indicatorAngle, indicatorPosition);
    GUI::setColor(enemyColour);
    const float s = indicatorSize;
    GUI::DrawTexture(Rect(indicatorPosition.x - s * 0.5f, indicatorPosition.y - s * 0.5f, s, s), Textures().arrow);
    GUI::setMatrix(saved);
}

}  // namespace fps
