#pragma once
/// The player's side of the Gameplay scene, built in one go so every Awake
/// sees its wiring:
///
///   - the player rig (BuildPlayerRig) with a Crosshair on every weapon that
///     shows one (content/crosshairs: "PlainCross" base, "HitMarker" and
///     "KillMarker" effects; a built-in cross when the files are missing),
///     every weapon's damage and spread scaled by its card's upgrade level
///     (UpgradeFor, menus/WeaponUpgrade.h), and a KitScopePlayerLink;
///   - "PlayerController" with "SurvivalTPSPlayer" (the survival body marker)
///     and the rig's "FPS Player" as the first-person player;
///   - "Ballistics" (SniperAndBallisticsSystem: zero distances 100..1000 m,
///     bullet time on unless the bullet-cam setting is off) with
///     BulletTimeFastForward on the player's input;
///   - "BulletTimeCamera" (a switched-off Camera + CameraView +
///     BulletTimeCameraDefault with the designed effects of
///     content/cameraeffects, picked at random per replay);
///   - "ScopeOverlay" (canvas, sorting order 3): DynamicScopeSystem with three
///     zoom levels (4x, 8x, 12x), the drawn scope picture, the level and zero
///     distance labels and the zoom slider.
///
/// and a MatchHudCover on "Ballistics" (the bullet cam's letterbox bars on
/// their own canvas, sorting order 6).
///
/// Content problems are logged as errors; what could not be loaded is left
/// out (a weapon without its bullet record, a crosshair preset) and the rest
/// still plays.

#include <vector>

#include "platform/engine/Scene.h"
#include "player/PlayerRig.h"

namespace fps {

class Canvas;
class Crosshair;
class DynamicScopeSystem;
class HudNavigation;
class RenderEnvironment;
class SniperAndBallisticsSystem;
class BulletTimeCameraDefault;
class Text;

/// What the match shows over the world while something else fills the view,
/// applied after all per-frame work (on "Ballistics"):
///   - a raised scope hides the clock, the compass and the radar: the view
///     through it is the picture;
///   - a shot's replay, from its first frame to its last, hides the whole
///     HUD (clock, count, health, compass, radar, on-screen controls, the
///     crosshair), shows the letterbox bars and greys the picture a little.
/// The pieces are found in the scene (the HUD's clock, every root canvas
/// under the pause screen, the navigation HUD, the weapons' crosshairs,
/// the on-screen controls); each is given back exactly as it was.
class MatchHudCover : public Behaviour {
public:
    /// Share (0..1) of grey over the picture during a replay.
    static constexpr float kReplayDesaturation = 0.35f;
    /// Root canvases from this sorting order up (pause, end screens,
    /// loading) are never hidden.
    static constexpr int kScreensOrder = 10;

    Ref<DynamicScopeSystem> scope;
    Ref<SniperAndBallisticsSystem> ballistics;
    /// The bullet cam's letterbox bars, shown only during a replay.
    Ref<Canvas> letterbox;

    bool scopedCover() const { return scoped_; }
    bool replayCover() const { return replay_; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Apply(bool scoped, bool replay);

    bool scoped_ = false;
    bool replay_ = false;
    Ref<Text> clock_;
    std::vector<Ref<Canvas>> hiddenCanvases_;
    std::vector<Ref<Crosshair>> hiddenCrosshairs_;
    struct NavFlags {
        Ref<HudNavigation> nav;
        bool radar, compass, indicator;
    };
    std::vector<NavFlags> hiddenNavigation_;
    Ref<RenderEnvironment> greyed_;
    float greyBefore_ = 0;
};

struct GameplayPlayer {
    PlayerRig rig;
    SniperAndBallisticsSystem* ballistics = nullptr;
    DynamicScopeSystem* scope = nullptr;
    BulletTimeCameraDefault* bulletTimeCamera = nullptr;
    MatchHudCover* hudCover = nullptr;
    /// The first-person player object handed to PlayerController.
    GameObject* fpsPlayer = nullptr;
    GameObject* survivalBody = nullptr;
};

/// Builds everything above in the current scene; `bulletCam` is the
/// bullet-cam setting (false: every shot flies normally).
GameplayPlayer BuildGameplayPlayer(bool bulletCam = true);

}  // namespace fps
