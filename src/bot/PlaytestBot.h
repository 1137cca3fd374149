#pragma once
/// A playtest bot on the player object. It plays only through the player's
/// InputState, as a person at the controls would: the move stick, look
/// deltas, and the fire, reload and zoom buttons. To decide it reads the
/// game: the NPC registry (positions, factions, health), the nav mesh, the
/// physics world (line of sight), the player's health and the current
/// weapon's ammunition, and the match status.
///
/// Every frame, while the match is in play and the player lives:
/// - Target: the nearest living NPC of a faction other than the player's
///   (1) whose chest is in line of sight from the player's eyes or from the
///   camera: a ray that no level geometry blocks (NPC bodies do not count as
///   cover), threats first (below). A shot also needs a clear line from
///   where it leaves.
/// - Look: the yaw and pitch errors between where the weapon points and the
///   aim point (the chest, plus a small seeded aim error redrawn every
///   aimErrorPeriod) become AddLook deltas divided by MouseLook's current
///   sensitivity, a share aimGain of the error per frame, at most
///   maxTurnPerFrame degrees. Without a target it looks along its path.
/// - Fire: when the shot would pass within fireRadius of the chest (a cone
///   of minFireCone..maxFireCone degrees) and the weapon reaches:
///   automatic weapons hold Fire, semi-automatic ones tap it once the fire
///   rate allows. Melee weapons close in to their reach first.
/// - Reload: an empty clip at once; one below reloadFraction only while no
///   target is in sight.
/// - Zoom: scoped weapons zoom in at target distances beyond zoomRange,
///   other guns beyond aimDownSightsRange, and out otherwise (a tap per
///   change; the sights' zoom mode decides the rest). In third person a
///   scope that switches to first person is raised at any distance.
/// - Threat: the enemies in sight that hurt the player within threatMemory
///   seconds come first (the nearest of them), answered out to threatReach
///   times the weapon's effective range.
/// - Retreat: below retreatHealth hit points it heads to the point of rings
///   around it that none of the enemies who see it now (its target or the
///   nearest when none does) can see, the fewest of them when no point is
///   hidden from all, nearer ones first, still shooting what it sees; hurt
///   there again, it picks another point (at most every 2 s). It stays
///   until health is back to retreatUntilHealth or retreatSeconds have
///   passed, and waits retreatCooldown before the next. Once the counted
///   enemies are all down (enemiesLeft) it retreats the same way, whatever
///   its health, and stays there until the match ends.
/// - A weapon with no rounds left at all: the next weapon input.
/// - Otherwise it walks the nav-mesh path to the nearest living enemy
///   (re-planned every repathSeconds) so it finds hidden ones; when it has
///   not moved for a second it jumps and plans again. An enemy the path does
///   not reach (a tower), or still hidden when the bot gets there, is sought
///   from the nearest reachable point that sees its chest (rings of 8 to 45
///   m around it, then of 2 to 12 m around the bot, then where it started);
///   when there is none the next nearest two are tried, and failing those
///   it goes back to where it started and waits. Chosen again every 3 s.
/// - A target in sight is approached only while it is beyond the weapon's
///   effective range (melee reach; a ballistic bullet's flight; where the
///   spread with the sights raised still lands on a body), and shots wait
///   until it is inside. Ballistic shots are aimed where the bullet will
///   really go (the zero angle included).
///
/// Every event is written as a line to `out` (when set), prefixed with the
/// game time: "status INGAME", "shot", "hit soldier", "kill 1/3",
/// "hurt -12 (hp 188) by soldier 14 m", "reload", "zoom in", "zoom out", "retreat",
/// "status GAMEOVER won". report() keeps the counts. With the same seed and
/// the same frames it plays the same.
///
/// Budget per frame: up to two sight rays per living hostile NPC within
/// range, a path query every repathSeconds; the search for a point that
/// sees a hidden enemy (about a hundred samples, rays and path queries) at
/// most every 3 s, and a retreat's (48 samples and path queries, a ray per
/// sample for each enemy that sees the bot) once per retreat and at most
/// every 2 s while it is hurt in cover.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "bot/BotReport.h"
#include "platform/engine/Scene.h"
#include "platform/math/Random.h"
#include "platform/math/Vector.h"

namespace fps {

class FPSPlayer;
class InputState;
class MouseLook;
class NpcAgent;
class NpcHealth;
class NpcWeapon;
class PlayerMotor;
class WeaponController;
class WeaponInventory;

struct BotSettings {
    /// Seed of the aim error.
    std::uint32_t seed = 1;
    /// Hit points below which the bot retreats (the player has 200).
    float retreatHealth = 100.0f;
    /// A retreat ends once health is back to this (regeneration refills to
    /// 150), or after retreatSeconds at most; the next one starts no sooner
    /// than retreatCooldown after it ended.
    float retreatUntilHealth = 145.0f;
    float retreatSeconds = 12.0f;
    float retreatCooldown = 3.0f;
    /// Radius of the ring of cover candidates, metres.
    float coverRadius = 9.0f;
    /// An enemy that hurt the player this recently is shot before those
    /// that did not, out to this many times the weapon's effective range
    /// (never beyond what the weapon reaches).
    float threatMemory = 4.0f;
    float threatReach = 1.6f;
    /// Largest aim error, metres either way at the target (so fewer degrees
    /// the farther it is); redrawn every aimErrorPeriod seconds.
    float aimError = 0.08f;
    float aimErrorPeriod = 0.4f;
    /// Share of the aim error turned per frame (0..1), and the largest turn per frame, degrees.
    float aimGain = 0.5f;
    float maxTurnPerFrame = 20.0f;
    /// Fire when the shot would pass within fireRadius metres of the chest,
    /// a cone kept within these limits, degrees.
    float fireRadius = 0.2f;
    float minFireCone = 0.03f;
    float maxFireCone = 5.0f;
    /// Scoped weapons zoom in beyond this target distance, metres; other
    /// zoomable guns raise their sights beyond aimDownSightsRange.
    float zoomRange = 15.0f;
    float aimDownSightsRange = 10.0f;
    /// Reload with no target when the clip holds less than this share.
    float reloadFraction = 0.34f;
    /// A path corner counts as reached within this flat distance, metres.
    float cornerReach = 0.5f;
    float repathSeconds = 0.5f;
    /// Stop walking toward an enemy in sight at this distance, metres.
    float standOffRange = 12.0f;
    /// Targets farther than this are ignored, metres (also capped by the weapon's range).
    float sightRange = 600.0f;
    /// Print "shot" lines (one per shot).
    bool logShots = true;
};

class PlaytestBot : public Behaviour {
public:
    BotSettings settings;
    /// Where the event lines go; null: nowhere.
    std::ostream* out = nullptr;
    /// The enemy total shown in "kill n/total"; unset or 0: the hostile NPCs met so far.
    std::function<int()> totalEnemies;
    /// The counted enemies still standing (the HUD's current count). When
    /// set, "kill n/total" shows how many of the total are down, and a kill
    /// the count did not take reads "kill <name> (not counted)".
    std::function<int()> enemiesLeft;

    const BotReport& report() const { return report_; }
    BotReport& report() { return report_; }

    // ---- What the bot is doing (read by tests and tools) ----
    /// The NPC it aims at, or null.
    NpcAgent* target() const;
    bool retreating() const { return retreating_; }
    /// The point it walks to, and whether it has one.
    bool hasGoal() const { return hasGoal_; }
    Vector3 goal() const { return goal_; }
    /// A few lines on where the bot is and which enemies are left (where,
    /// how far, whether a nav-mesh path reaches them): for a match that
    /// ran out of time.
    void DescribeState(std::ostream& to) const;

protected:
    void Start() override;
    void Update() override;

private:
    struct Tracked {
        Ref<Behaviour> owner;
        NpcAgent* agent = nullptr;
        NpcHealth* health = nullptr;
        std::string name;
        float lastHp = 0;
        float lastHurtByPlayer = -100.0f;
        bool dead = false;
        /// Its gun, and the hits it had landed by the last frame (who hurt the player).
        Ref<NpcWeapon> weapon;
        int lastHitsLanded = 0;
        /// Made by a wave's spawner rather than placed by the level.
        bool fromWave = false;
        /// Game time it last hurt the player.
        float lastHurtPlayer = -100.0f;
    };

    bool Bind();
    void NoteStatus(const std::string& status);
    void Emit(const std::string& line);
    void TrackNpcs();
    void ObserveCombat();
    NpcAgent* PickTarget(float& distance);
    NpcAgent* NearestEnemy(float& distance);
    bool Visible(NpcAgent& npc, Vector3 from, Vector3& aimPoint) const;
    Vector3 ChestOf(NpcAgent& npc) const;
    /// It hurt the player within threatMemory seconds.
    bool Threatening(const Tracked& t) const;
    /// How far a threat is answered with `weapon`, metres.
    float ThreatReach(const WeaponController& weapon) const;
    /// How far `npc` is worth shooting at with `weapon`, metres (farther when it is a threat).
    float ReachAgainst(const WeaponController& weapon, const NpcAgent* npc) const;
    /// `again`: the cover was found out; another point for the same retreat.
    void PlanRetreat(NpcAgent* threat, bool again);
    void ChooseQuarry(NpcAgent* nearest);
    bool FindVantage(NpcAgent& npc, Vector3& point);
    void SetGoal(Vector3 point);
    void Steer(bool holdStill);
    void LookAlong(Vector3 direction);
    /// `error`: degrees between where the shot will go and the aim point.
    void Fire(WeaponController& weapon, NpcAgent* target, float distance, float error);
    void Zoom(WeaponController& weapon, bool want);

    Ref<InputState> input_;
    Ref<PlayerMotor> motor_;
    Ref<FPSPlayer> player_;
    Ref<MouseLook> look_;
    Ref<WeaponInventory> inventory_;

    RandomGenerator rng_;
    BotReport report_;
    std::vector<Tracked> npcs_;
    /// Hostile NPCs met so far (the kill total when none is given).
    int hostilesSeen_ = 0;
    /// The n of the last "kill n/total" line printed from enemiesLeft.
    int countedShown_ = 0;
    Ref<Behaviour> target_;
    NpcAgent* targetAgent_ = nullptr;

    // Path following.
    bool hasGoal_ = false;
    Vector3 goal_;
    std::vector<Vector3> corners_;
    std::size_t corner_ = 0;
    float nextRepath_ = 0;
    Vector3 lastPos_;
    float stuckSince_ = -1.0f;
    // The enemy walked to when none is in sight, and the point that sees it
    // when the path does not reach it.
    Ref<Behaviour> quarry_;
    NpcAgent* quarryAgent_ = nullptr;
    float nextQuarryChoice_ = 0;
    bool hasVantage_ = false;
    Vector3 vantage_;

    // Aim and weapon.
    Vector2 aimOffset_;
    float nextAimDraw_ = 0;
    int lastShotsFired_ = -1;
    float lastSwingStart_ = 0;
    const WeaponController* lastWeapon_ = nullptr;
    float lastHitTime_ = -10.0f;
    bool wasReloading_ = false;
    bool wasZoomed_ = false;
    float lastZoomTap_ = -10.0f;
    bool fireHeld_ = false;
    float lastAimError_ = 0;
    bool lastShotReaches_ = true;
    float lastReloadTap_ = -10.0f;
    float lastSwitchTap_ = -10.0f;

    // Health and retreat.
    float lastHp_ = -1.0f;
    bool retreating_ = false;
    float retreatUntil_ = 0;
    float nextRetreatAllowed_ = 0;
    float lastCoverPlan_ = -10.0f;
    /// Hit points lost this frame.
    bool hurtNow_ = false;

    int lastStatus_ = -1;
    bool idle_ = false;
    float startTime_ = 0;
    /// Where play began (a sniper's post).
    Vector3 startPos_;
    bool started_ = false;
};

}  // namespace fps
