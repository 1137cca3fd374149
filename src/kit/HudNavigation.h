#pragma once
/// The HUD navigation kit: a radar, a compass bar and an off-screen
/// indicator, drawn through the immediate-mode GUI.
///
/// - Radar (top left, under the health bar): the player in the middle with
///   his view up; every live agent within radarRange metres as a dot, enemies
///   in enemyColour and the player's side (faction 1) in friendColour; an
///   agent that has spotted or heard the player gets a ring in alertColour.
/// - Compass bar (top centre, under the HUD's messages): ticks every 15
///   degrees across compassSpan degrees of heading, the cardinal letters, and
///   the heading itself as three digits. Heading 0 is +Z (north), 90 is +X.
/// - Indicator: an arrow at the screen's edge pointing towards the nearest
///   enemy, shown while that enemy lies outside the view (more than
///   onScreenHalfAngle degrees off the view's heading).
///
/// Shown and hidden by the match (hook 14): while active it listens to the
/// four match events (gameStarted and gameResumed show it, gameEnded and
/// gamePaused hide it); it starts hidden. The agents come from
/// KitHooks::navigationContacts, else from a NavigationContacts on the object
/// named "NPC Manager".
///
/// Update computes what to draw (blips, heading, indicator); OnGUI draws it.
/// Budget: the contact list and the blip list reuse their buffers.

#include <memory>
#include <vector>

#include "kit/PlayerHooks.h"
#include "platform/engine/Scene.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"

namespace fps {

class Texture2D;

class HudNavigation : public Behaviour, public MatchEventListener {
public:
    /// One radar dot, in GUI pixels.
    struct Blip {
        Vector2 position;
        bool friendly = false;
        bool alerted = false;
    };

    float radarRange = 50.0f;
    /// Radar square, GUI pixels from the top-left corner.
    Rect radarRect{16, 96, 180, 180};
    float blipSize = 10.0f;
    /// Compass bar: width and height in GUI pixels, top edge, and the
    /// degrees of heading it spans.
    float compassWidth = 480.0f;
    float compassHeight = 30.0f;
    float compassTop = 128.0f;
    float compassSpan = 180.0f;
    /// Half the horizontal angle the screen shows, degrees.
    float onScreenHalfAngle = 40.0f;
    /// Pixels between the indicator and the screen's edge, and its size.
    float indicatorMargin = 56.0f;
    float indicatorSize = 36.0f;
    Color enemyColour{0.9f, 0.2f, 0.15f, 1};
    Color friendColour{0.25f, 0.55f, 1.0f, 1};
    Color alertColour{1.0f, 0.85f, 0.1f, 1};

    bool showRadar = true;
    bool showCompass = true;
    bool showIndicator = true;
    /// The match lets it show (see above).
    bool shown = false;

    /// Where the player stands and where he looks (the camera pivot).
    Ref<Transform> player;
    Ref<Transform> view;

    // ---- What the last Update found ----
    std::vector<Blip> blips;
    /// Degrees, 0..360.
    float heading = 0;
    bool indicatorVisible = false;
    /// Centre of the arrow (GUI pixels) and its turn (degrees, clockwise from up).
    Vector2 indicatorPosition;
    float indicatorAngle = 0;
    /// Distance to the nearest enemy, metres (infinity without one).
    float nearestEnemyDistance = 0;

    /// Heading of a direction, degrees in [0, 360): 0 along +Z, 90 along +X.
    static float Heading(Vector3 direction);
    /// Where `target` shows on a radar of `radiusPx` pixels for a player at
    /// `centre` looking along `headingDeg`, relative to the radar's middle
    /// (x right, y down); null when it is farther than `range`.
    static bool RadarOffset(Vector3 centre, float headingDeg, Vector3 target, float range, float radiusPx,
                            Vector2& out);

    // Hook 14.
    void OnGameStarted() override { shown = true; }
    void OnGameResumed() override { shown = true; }
    void OnGameEnded() override { shown = false; }
    void OnGamePaused() override { shown = false; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGUI() override;

private:
    const NavigationContacts* Source();
    void DrawRadar();
    void DrawCompass();
    void DrawIndicator();

    InterfaceRef<NavigationContacts> found_;
    float nextLookup_ = 0;
    std::vector<NavigationContact> contacts_;
    /// The hook subscribed to, so the same one hears the unsubscription.
    MatchEventsHook* subscribedTo_ = nullptr;
};

}  // namespace fps
