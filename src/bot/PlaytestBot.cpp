#include "bot/PlaytestBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "ballistics/BallisticFlight.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "core/GameController.h"
#include "core/GameStatus.h"
#include "core/GameWinController.h"
#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/MouseLook.h"
#include "kit/NpcAgent.h"
#include "kit/NpcHealth.h"
#include "kit/NpcRegistry.h"
#include "kit/NpcWeapon.h"
#include "kit/PlayerMotor.h"
#include "kit/SightsController.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "platform/math/Mathf.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Physics.h"
#include "player/FPSPlayer.h"

namespace fps {

namespace {

// What counts as cover: level geometry, not characters, weapons or bodies.
constexpr LayerMask kCoverMask = kPlayerShotMask & ~LayerBit(kLayerNpc) & ~LayerBit(kLayerNpcBody);
// An NPC hurt by the player this recently and then gone counts as his kill.
constexpr float kKillWindow = 1.5f;
// Flat metres the player must cover per second of walking before it counts as stuck.
constexpr float kStuckDistance = 0.3f;
constexpr float kStuckSeconds = 1.0f;
// Taken off a threat's distance when targets are ranked: beyond any distance in a level.
constexpr float kThreatFirst = 100000.0f;

// Strips one trailing "(Clone)" and then the spaces before it, so "Guard (Clone)" reads "Guard". A
// name with nothing left becomes "npc".
std::string CleanName(const std::string& name) {
    std::string n = name;
    const std::string clone = "(Clone)";
    if (n.size() >= clone.size() && n.compare(n.size() - clone.size(), clone.size(), clone) == 0) {
        n.erase(n.size() - clone.size());
    }
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n.empty() ? std::string("npc") : n;
}

// Distance on the ground plane with height left out: a point straight above another is 0 m away.
float Flat(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

Vector3 FlatDir(Vector3 v) { return Vector3(v.x, 0, v.z).normalized(); }

// Degrees from +z towards +x: (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
float YawOf(Vector3 d) { return Mathf::Atan2(d.x, d.z) * Mathf::Rad2Deg; }

// Degrees above the horizon, positive upwards. The clamp keeps rounding from handing Asin a value
// just past 1, which would give NaN; a vector of almost no length counts as level.
float PitchOf(Vector3 d) {
    const float m = d.magnitude();
    return m > 1e-6f ? Mathf::Asin(Mathf::Clamp(d.y / m, -1.0f, 1.0f)) * Mathf::Rad2Deg : 0.0f;
}

// Where the weapon's shot goes: from its aim origin along its look
// direction, or, for a simulated ballistic bullet, the direction from the
// fire pose to where the bullet will be at the target's distance (the zero
// angle and all). False when the bullet dies before it gets that far.
bool ShotDirection(const WeaponController& weapon, Vector3 target, Vector3& from, Vector3& direction) {
    // The plain aim is written first, so the early returns for a weapon without simulated bullets
    // leave both outputs set.
    from = weapon.AimOrigin();
    direction = weapon.LookDirection();
    SniperAndBallisticsSystem* sys = SniperAndBallisticsSystem::instance();
    const BulletProperties* props = weapon.m_bulletProperties.get();
    if (!weapon.useActionCamera || !sys || !props) return true;
    const Transform* fire = sys->FireTransform() ? sys->FireTransform() : weapon.aimTransform.get();
    if (!fire) return true;
    const float zero = props->IsZeroCalculated() ? sys->CurrentZeroDistance() : 0.0f;
    const ShotSetup shot = MakeShotSetup(fire->position(), fire->rotation(), *props, zero);
    from = shot.position;
    const float range = Flat(from, target);
    if (range < 0.5f) return true;  // straight up or down: the look direction will do
    // At least 1 ms per step, so that time moves on and the loop ends at the latest when the
    // bullet's lifetime is used up.
    const float step = Mathf::Max(shot.stepTime, 0.001f);
    Vector3 p = from;
    for (float t = 0; Flat(from, p) < range; t += step) {
        if (t > shot.lifeTime) return false;
        p = AdvancePosition(shot, p, step);
    }
    // This is the straight line to where the bullet will be, not the way the barrel points. Update
    // turns the view by the difference between it and the line to the target, which makes up for
    // whatever bends the flight.
    direction = (p - from).normalized();
    return true;
}

// The farthest a weapon's shot reaches at all, metres.
float FullRange(const WeaponController& weapon) {
    if (weapon.IsMelee()) return weapon.meleeRange;
    float r = weapon.range;
    if (const BulletProperties* props = weapon.m_bulletProperties.get(); props && weapon.useActionCamera) {
        r = Mathf::Min(r, props->MuzzleVelocity() * props->LifeTime() * 0.95f);
    }
    return r;
}

// How far the weapon is worth firing: melee reach, the distance a ballistic
// bullet flies, or where its spread (with the sights raised) still keeps
// most shots on a body, metres.
float EffectiveRange(const WeaponController& weapon) {
    if (weapon.IsMelee()) return weapon.meleeRange;
    float r = FullRange(weapon);
    const float spread = weapon.canZoom ? weapon.zoomSpread : weapon.shotSpread;
    if (spread > 0.01f) r = Mathf::Min(r, Mathf::Max(0.35f / Mathf::Tan(spread * Mathf::Deg2Rad), 10.0f));
    return r;
}

// The win is read from the win controller's container being enabled. A missing controller or
// container counts as not won, which Update reports as "lost".
bool Won() {
    GameWinController* win = GameWinController::instance();
    return win && win->containerGO && win->containerGO->enabled();
}

}  // namespace

// PickTarget sets the two members together, and the agent is handed out only while target_ holds.
// Callers must allow for null.
NpcAgent* PlaytestBot::target() const { return target_ ? targetAgent_ : nullptr; }

// The seed is read once here, so changing the setting later does not alter the aim errors Update
// draws.
void PlaytestBot::Start() { rng_.InitState(settings.seed); }

// Fetches only what is still missing, so it can run at the top of each Update and pick up parts
// that appear later. The motor and the player come first because the look and the inventory are
// reached through them. Until all five are found it returns false and the bot does nothing.
bool PlaytestBot::Bind() {
    if (!input_) input_ = gameObject()->GetComponent<InputState>();
    if (!motor_) motor_ = gameObject()->GetComponent<PlayerMotor>();
    if (!player_) player_ = gameObject()->GetComponent<FPSPlayer>();
    if (!look_ && motor_ && motor_->viewTransform) look_ = motor_->viewTransform->gameObject()->GetComponent<MouseLook>();
    if (!look_ && player_) look_ = player_->MouseLookComponent.get();
    if (!inventory_ && player_) inventory_ = player_->PlayerWeaponsComponent.get();
    return input_ && motor_ && player_ && look_ && inventory_;
}

void PlaytestBot::Emit(const std::string& line) {
    // Without a stream the event lines are dropped, but the report's counts go on.
    if (!out) return;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%8.2f ", Time::timeAsDouble());
    *out << stamp << line << "\n";
}

void PlaytestBot::NoteStatus(const std::string& status) { Emit("status " + status); }

void PlaytestBot::TrackNpcs() {
    // Forget the dead whose objects are gone.
    npcs_.erase(std::remove_if(npcs_.begin(), npcs_.end(), [](const Tracked& t) { return t.dead && !t.owner; }),
                npcs_.end());
    NpcRegistry* registry = NpcRegistry::Find();
    if (!registry) return;
    for (NpcAgent* a : registry->Npcs()) {
        if (!a || a->faction() == 1) continue;
        Behaviour* owner = &a->agentComponent();
        bool known = false;
        for (Tracked& t : npcs_) {
            if (t.owner.get() != owner) continue;
            known = true;
            // A pooled NPC back in play after its death is a new enemy.
            if (t.dead && t.health && t.health->hitPoints > 0 && !t.health->isdead) {
                t.dead = false;
                t.lastHp = t.health->hitPoints;
                t.lastHurtByPlayer = -100.0f;
            }
            break;
        }
        if (known) continue;
        ++hostilesSeen_;
        Tracked t;
        t.owner = owner;
        t.agent = a;
        t.health = owner->gameObject()->GetComponent<NpcHealth>();
        t.name = CleanName(owner->gameObject()->name());
        t.lastHp = t.health ? t.health->hitPoints : 0.0f;
        t.weapon = owner->gameObject()->GetComponent<NpcWeapon>();
        t.lastHitsLanded = t.weapon ? t.weapon->hitsLanded() : 0;
        t.fromWave = a->spawner() != nullptr;
        npcs_.push_back(std::move(t));
    }
}

void PlaytestBot::ObserveCombat() {
    const float now = Time::time();
    WeaponController* weapon = inventory_->CurrentWeapon();

    // Shots: what the weapon really fired since the last frame (a melee
    // weapon's swings count as its shots).
    int fired = 0;
    if (weapon != lastWeapon_) {
        lastWeapon_ = weapon;
        lastShotsFired_ = weapon ? weapon->shotsFired : -1;
        lastSwingStart_ = weapon ? weapon->shootStartTime : 0.0f;
    } else if (weapon && weapon->shotsFired > lastShotsFired_) {
        fired = weapon->shotsFired - lastShotsFired_;
        lastShotsFired_ = weapon->shotsFired;
    }
    if (weapon && weapon->meleeSwingDelay > 0) {
        if (weapon->shootStartTime > lastSwingStart_) ++fired;  // a swing stamps its start
        lastSwingStart_ = weapon->shootStartTime;
    }
    report_.shots += fired;
    if (settings.logShots) {
        for (int i = 0; i < fired; ++i) Emit("shot");
    }

    // Who lost hit points this frame; a new hit-marker time is one landed hit.
    const bool landed = player_->hitTime > lastHitTime_ + 1e-6f;
    lastHitTime_ = player_->hitTime;
    std::string struck;
    std::vector<std::string> killed;
    for (Tracked& t : npcs_) {
        if (t.dead) continue;
        const bool alive = t.owner && t.owner->isActiveAndEnabled() && t.health && t.health->hitPoints > 0 &&
                           !t.health->isdead;
        const float hp = (t.owner && t.health) ? Mathf::Max(t.health->hitPoints, 0.0f) : 0.0f;
        if (hp < t.lastHp && t.owner) {
            if (landed) {
                report_.damageDealt += t.lastHp - hp;
                t.lastHurtByPlayer = now;
                if (struck.empty()) struck = t.name;
            }
            t.lastHp = hp;
        }
        if (!alive) {
            t.dead = true;
            // Gone without our seeing the last hit land (destroyed the same frame).
            if (landed && !t.owner && struck.empty()) {
                report_.damageDealt += t.lastHp;
                t.lastHurtByPlayer = now;
                struck = t.name;
            }
            // Only a death is a kill: a wave enemy taken off the field alive
            // (pooled, moved to the next wave) is not.
            const bool died = !t.owner || !t.health || t.health->isdead || t.health->hitPoints <= 0;
            if (died && now - t.lastHurtByPlayer <= kKillWindow) killed.push_back(t.name);
        }
    }
    if (landed) {
        ++report_.hits;
        if (struck.empty() && target()) {
            for (const Tracked& t : npcs_) {
                if (t.owner.get() == target_.get()) struck = t.name;
            }
        }
        Emit("hit " + (struck.empty() ? std::string("something") : struck));
    }
    const int left = enemiesLeft && !killed.empty() ? enemiesLeft() : -1;
    for (size_t i = 0; i < killed.size(); ++i) {
        ++report_.kills;
        int total = totalEnemies ? totalEnemies() : 0;
        if (left >= 0 && total > 0) {
            // The count knows which deaths were counted: the kills of this
            // frame take the last of the enemies it has seen go down.
            const int down = total - left - static_cast<int>(killed.size() - 1 - i);
            if (down > countedShown_) {
                countedShown_ = down;
                Emit("kill " + std::to_string(down) + "/" + std::to_string(total));
            } else {
                Emit("kill " + killed[i] + " (not counted)");
            }
            continue;
        }
        if (total <= 0) total = hostilesSeen_;
        // Wave enemies die beyond the level's fixed count: no "6/5".
        Emit(report_.kills <= total ? "kill " + std::to_string(report_.kills) + "/" + std::to_string(total)
                                    : "kill " + std::to_string(report_.kills) + " (beyond the " +
                                          std::to_string(total) + " counted)");
    }

    // Damage taken, and who dealt it: the guns that landed a hit since the last frame.
    std::string by;
    const Vector3 at = transform()->position();
    for (Tracked& t : npcs_) {
        if (!t.weapon) continue;
        const int landedNow = t.weapon->hitsLanded();
        Transform* aimedAt = t.owner && t.agent ? t.agent->currentTarget() : nullptr;
        // A hit on another NPC is not ours.
        if (landedNow > t.lastHitsLanded && aimedAt && !aimedAt->GetComponentInParent<NpcHealth>()) {
            t.lastHurtPlayer = now;
            char who[96];
            std::snprintf(who, sizeof who, "%s%s %.0f m", by.empty() ? " by " : ", ", t.name.c_str(),
                          Vector3::Distance(at, t.agent->agentTransform()->position()));
            by += who;
        }
        t.lastHitsLanded = landedNow;
    }
    const float hp = player_->hitPoints;
    hurtNow_ = lastHp_ >= 0 && hp < lastHp_;
    if (hurtNow_) {
        const float lost = lastHp_ - hp;
        report_.damageTaken += lost;
        char line[64];
        std::snprintf(line, sizeof line, "hurt -%.0f (hp %.0f)", lost, Mathf::Max(hp, 0.0f));
        Emit(line + by);
    }
    lastHp_ = hp;

    // Reloads (ours or the weapon's own on an empty clip) and zoom changes.
    const bool reloading = weapon && weapon->lastReload;
    if (reloading && !wasReloading_) {
        ++report_.reloads;
        Emit("reload");
    }
    wasReloading_ = reloading;
    const bool zoomed = player_->zoomed;
    if (zoomed != wasZoomed_) {
        if (zoomed) ++report_.zoomsIn;
        Emit(zoomed ? "zoom in" : "zoom out");
    }
    wasZoomed_ = zoomed;
}

bool PlaytestBot::Threatening(const Tracked& t) const {
    return t.owner && Time::time() - t.lastHurtPlayer <= settings.threatMemory;
}

float PlaytestBot::ThreatReach(const WeaponController& weapon) const {
    if (weapon.IsMelee()) return weapon.meleeRange;
    return Mathf::Min(EffectiveRange(weapon) * settings.threatReach, FullRange(weapon));
}

float PlaytestBot::ReachAgainst(const WeaponController& weapon, const NpcAgent* npc) const {
    for (const Tracked& t : npcs_) {
        if (npc && t.agent == npc && Threatening(t)) return ThreatReach(weapon);
    }
    return EffectiveRange(weapon);
}

// Without a child named "Torso" the point is put above the root at 0.8 of the eye height: eyes at
// 1.6 m give 1.28 m.
Vector3 PlaytestBot::ChestOf(NpcAgent& npc) const {
    Transform* root = npc.agentTransform();
    if (Transform* torso = root->Find("Torso")) return torso->position();
    return root->position() + Vector3::up * (npc.agentEyeHeight() * 0.8f);
}

// The aim point is written whatever the result. Only cover can block the ray, so an enemy standing
// behind another NPC still counts as visible.
bool PlaytestBot::Visible(NpcAgent& npc, Vector3 from, Vector3& aimPoint) const {
    aimPoint = ChestOf(npc);
    const Vector3 d = aimPoint - from;
    const float dist = d.magnitude();
    // This close there is no direction worth casting, and the division below could be by zero.
    if (dist < 0.05f) return true;
    Hit hit;
    return !Physics::Raycast(from, d / dist, hit, dist - 0.05f, kCoverMask, QueryTriggerInteraction::Ignore);
}

NpcAgent* PlaytestBot::PickTarget(float& distance) {
    WeaponController* weapon = inventory_->CurrentWeapon();
    // The player's own eyes: in third person the camera (and the aim origin
    // with it) orbits behind him, so sight is judged from the head.
    const Vector3 from = transform()->position() + Vector3::up * motor_->midPos;
    float reach = settings.sightRange;
    if (weapon && !weapon->IsMelee()) reach = Mathf::Min(reach, weapon->range);
    const float answered = weapon ? ThreatReach(*weapon) : reach;
    NpcAgent* best = nullptr;
    Behaviour* bestOwner = nullptr;
    float bestScore = Mathf::Infinity;
    distance = reach;
    for (Tracked& t : npcs_) {
        if (t.dead || !t.owner || !t.agent->usable()) continue;
        Vector3 aim;
        const float d = Vector3::Distance(from, ChestOf(*t.agent));
        if (d >= reach) continue;
        // Whoever is hurting us and can be answered comes first.
        const bool threat = Threatening(t) && d <= answered;
        const float score = threat ? d - kThreatFirst : d;
        if (score >= bestScore) continue;
        // Seen from the head, or from the camera (the third-person view looks over obstacles).
        if (!Visible(*t.agent, from, aim) && !(weapon && Visible(*t.agent, weapon->AimOrigin(), aim))) continue;
        bestScore = score;
        distance = d;
        best = t.agent;
        bestOwner = t.owner.get();
    }
    target_ = bestOwner;
    targetAgent_ = best;
    return best;
}

// Ignores sight, unlike PickTarget, so there is someone to walk to when nobody is visible. With no
// usable enemy it returns null and an infinite distance.
NpcAgent* PlaytestBot::NearestEnemy(float& distance) {
    const Vector3 at = transform()->position();
    NpcAgent* best = nullptr;
    distance = Mathf::Infinity;
    for (Tracked& t : npcs_) {
        if (t.dead || !t.owner || !t.agent->usable()) continue;
        const float d = Vector3::Distance(at, t.agent->agentTransform()->position());
        if (d < distance) {
            distance = d;
            best = t.agent;
        }
    }
    return best;
}

void PlaytestBot::PlanRetreat(NpcAgent* threat, bool again) {
    const Vector3 at = transform()->position();
    const Vector3 head = at + Vector3::up * 1.4f;
    const NavigationSystem* nav = NavigationSystem::Current();
    const NavMesh* mesh = nav ? nav->navMesh() : nullptr;
    // Cover from everyone who sees the bot now (the threat when nobody does).
    std::vector<Vector3> eyes;
    for (Tracked& t : npcs_) {
        if (t.dead || !t.owner || !t.agent->usable()) continue;
        const Vector3 eye = t.agent->EyePosition();
        Hit hit;
        if (Vector3::Distance(eye, head) <= settings.sightRange &&
            !Physics::Linecast(eye, head, hit, kCoverMask, QueryTriggerInteraction::Ignore)) {
            eyes.push_back(eye);
        }
    }
    if (eyes.empty()) eyes.push_back(threat->EyePosition());
    const Vector3 threatAt = threat->agentTransform()->position();
    Vector3 bestPoint = at + FlatDir(at - threatAt) * settings.coverRadius;
    float bestScore = -Mathf::Infinity;
    constexpr int kDirections = 16;
    constexpr float kRings[] = {0.6f, 1.0f, 1.6f};
    for (int ring = 0; ring < 3 && mesh; ++ring) {
        const float radius = settings.coverRadius * kRings[ring];
        for (int i = 0; i < kDirections; ++i) {
            const float a = (360.0f / kDirections) * i * Mathf::Deg2Rad;
            const NavMeshHit sample = mesh->SamplePosition(at + Vector3(Mathf::Sin(a), 0, Mathf::Cos(a)) * radius, 2.0f);
            if (!sample.hit) continue;
            const NavMeshPath path = mesh->CalculatePath(at, sample.position);
            if (path.status != NavPathStatus::Complete) continue;
            const float length = path.Length();
            if (length > radius * 2.5f) continue;
            const Vector3 there = sample.position + Vector3::up * 1.4f;
            int seen = 0;
            for (const Vector3& eye : eyes) {
                Hit hit;
                if (!Physics::Linecast(eye, there, hit, kCoverMask, QueryTriggerInteraction::Ignore)) ++seen;
            }
            const float away = Flat(sample.position, threatAt);
            const float score = -1000.0f * static_cast<float>(seen) + away - 0.3f * length;
            if (score > bestScore) {
                bestScore = score;
                bestPoint = sample.position;
            }
        }
    }
    const float now = Time::time();
    lastCoverPlan_ = now;
    hasGoal_ = false;
    SetGoal(bestPoint);
    if (again) return;  // the same retreat, from a better spot
    retreating_ = true;
    retreatUntil_ = now + settings.retreatSeconds;
    ++report_.retreats;
    Emit("retreat");
}

// Decides whom to seek when nobody is in sight, and how: with hasVantage_ false the bot walks to
// the quarry himself, with it true to vantage_. `nearest` must not be null, as it is the default
// quarry.
void PlaytestBot::ChooseQuarry(NpcAgent* nearest) {
    const NavigationSystem* nav = NavigationSystem::Current();
    const NavMesh* mesh = nav ? nav->navMesh() : nullptr;
    const Vector3 at = transform()->position();
    // goal_ still holds where the last walk led, so being within 2 m of it means that walk is
    // over.
    const bool arrived = hasGoal_ && Flat(at, goal_) < 2.0f;
    // Candidates by distance: the nearest first, at most three.
    std::vector<std::pair<float, NpcAgent*>> order;
    for (const Tracked& t : npcs_) {
        if (t.dead || !t.owner || !t.agent->usable()) continue;
        order.push_back({Vector3::Distance(at, t.agent->agentTransform()->position()), t.agent});
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (order.size() > 3) order.resize(3);
    hasVantage_ = false;
    quarry_ = &nearest->agentComponent();
    // The loop below tests for a finished walk against quarryAgent_, so that test applies to the
    // nearest enemy.
    quarryAgent_ = nearest;
    for (const auto& [d, npc] : order) {
        (void)d;
        const Vector3 enemyAt = npc->agentTransform()->position();
        // Without a mesh nobody can be ruled out, so the bot simply walks. With one, a partial
        // path is good enough if its last corner lies within 1.5 m of the enemy, as for someone
        // standing just off the mesh.
        bool reachable = true;
        if (mesh) {
            const NavMeshPath path = mesh->CalculatePath(at, enemyAt);
            reachable = path.status == NavPathStatus::Complete ||
                        (!path.corners.empty() && Vector3::Distance(path.corners.back(), enemyAt) < 1.5f);
        }
        // Reachable and not yet walked to: walk.
        if (reachable && !(arrived && npc == quarryAgent_ && Flat(goal_, enemyAt) < 2.0f)) {
            quarry_ = &npc->agentComponent();
            quarryAgent_ = npc;
            return;
        }
        Vector3 v;
        if (FindVantage(*npc, v)) {
            quarry_ = &npc->agentComponent();
            quarryAgent_ = npc;
            vantage_ = v;
            hasVantage_ = true;
            return;
        }
    }
    // Nobody can be reached or seen from anywhere near: back to where play
    // began (a sniper's post) to wait for someone to show.
    vantage_ = startPos_;
    hasVantage_ = true;
}

// Looks for a point that sees the enemy's chest and takes the shortest walk within the first ring
// that has one, even if a later ring would be nearer to walk to. `point` is left alone when the
// result is false.
bool PlaytestBot::FindVantage(NpcAgent& npc, Vector3& point) {
    const NavigationSystem* nav = NavigationSystem::Current();
    const NavMesh* mesh = nav ? nav->navMesh() : nullptr;
    if (!mesh) return false;
    const Vector3 at = transform()->position();
    const Vector3 base = npc.agentTransform()->position();
    const Vector3 chest = ChestOf(npc);
    // Rings round the enemy first, then round the bot (a tower it cannot leave).
    struct Ring {
        Vector3 centre;
        float radius;
    };
    // The enemy's rings are laid at the bot's own height, so one up on a tower is looked for from
    // the bot's level. The last entry, of radius 0, is the single spot where play began.
    const Ring rings[] = {{Vector3(base.x, at.y, base.z), 8.0f}, {Vector3(base.x, at.y, base.z), 16.0f},
                          {Vector3(base.x, at.y, base.z), 28.0f}, {Vector3(base.x, at.y, base.z), 45.0f},
                          {at, 2.0f}, {at, 4.0f}, {at, 8.0f}, {at, 12.0f}, {startPos_, 0.0f}};
    constexpr int kDirections = 16;
    float best = Mathf::Infinity;
    for (const Ring& ring : rings) {
        for (int i = 0; i < (ring.radius > 0 ? kDirections : 1); ++i) {
            const float a = (360.0f / kDirections) * i * Mathf::Deg2Rad;
            const NavMeshHit sample =
                mesh->SamplePosition(ring.centre + Vector3(Mathf::Sin(a), 0, Mathf::Cos(a)) * ring.radius, 4.0f);
            if (!sample.hit) continue;
            Hit hit;
            // Checks the view a standing player would have from the sample. The ray comes before
            // the path, so hidden points cost no path search.
            if (Physics::Linecast(sample.position + Vector3::up * motor_->standingEyeHeight, chest, hit, kCoverMask,
                                  QueryTriggerInteraction::Ignore)) {
                continue;
            }
            const NavMeshPath path = mesh->CalculatePath(at, sample.position);
            if (path.status != NavPathStatus::Complete) continue;
            const float length = path.Length();
            if (length < best) {
                best = length;
                point = sample.position;
            }
        }
        if (best < Mathf::Infinity) return true;  // the nearest ring that has one
    }
    return false;
}

// Can be called each frame with a moving target. A point within 1 m of the goal keeps the current
// path until the repath time, so the progress Steer has made along the corners is not thrown away;
// a farther one is planned for at once.
void PlaytestBot::SetGoal(Vector3 point) {
    const float now = Time::time();
    if (hasGoal_ && Vector3::Distance(goal_, point) < 1.0f && now < nextRepath_) return;
    hasGoal_ = true;
    goal_ = point;
    nextRepath_ = now + settings.repathSeconds;
    corners_.clear();
    corner_ = 0;
    const NavigationSystem* nav = NavigationSystem::Current();
    const NavMesh* mesh = nav ? nav->navMesh() : nullptr;
    if (mesh) {
        NavMeshPath path = mesh->CalculatePath(transform()->position(), point);
        // A partial path is followed too, as far as it goes. The first corner is where the path
        // starts, under the bot, so walking begins at corner 1 and needs at least two.
        if (path.status != NavPathStatus::Invalid && path.corners.size() >= 2) {
            corners_ = std::move(path.corners);
            corner_ = 1;
            return;
        }
    }
    corners_ = {point};  // no mesh under us: head straight for it
}

// Turns the next corner of SetGoal's path into move input. Standing on purpose resets the stuck
// clock, so that holding still is not taken for being stuck.
void PlaytestBot::Steer(bool holdStill) {
    const float now = Time::time();
    const Vector3 at = transform()->position();
    if (holdStill || !hasGoal_ || corner_ >= corners_.size()) {
        input_->SetMove({0, 0});
        stuckSince_ = -1.0f;
        return;
    }
    while (corner_ + 1 < corners_.size() && Flat(at, corners_[corner_]) < settings.cornerReach) ++corner_;
    // The last corner is not stepped past, so the bot walks back to it if it is pushed out of
    // reach.
    if (corner_ + 1 == corners_.size() && Flat(at, corners_[corner_]) < settings.cornerReach) {
        input_->SetMove({0, 0});
        stuckSince_ = -1.0f;
        return;
    }
    const Vector3 d = FlatDir(corners_[corner_] - at);
    const Transform* view = motor_->viewTransform ? motor_->viewTransform.get() : transform();
    const Vector3 forward = FlatDir(view->forward());
    const Vector3 right = FlatDir(view->right());
    // Move input is relative to the view, so the direction is split along its axes: a corner
    // straight to the right gives (1, 0). That lets the bot walk one way while it aims another.
    input_->SetMove({Vector3::Dot(d, right), Vector3::Dot(d, forward)});

    // Walking into something: plan again at once.
    if (stuckSince_ < 0) {
        stuckSince_ = now;
        lastPos_ = at;
    } else if (now - stuckSince_ >= kStuckSeconds) {
        if (Flat(at, lastPos_) < kStuckDistance) {
            // This only opens the way past SetGoal's early return; the new path is planned when
            // Update next calls it.
            nextRepath_ = 0;
            input_->TapButton(InputButton::Jump);  // a kerb or a crate edge
        }
        // The window starts afresh either way, so a bot that stays stuck jumps about once a
        // second.
        stuckSince_ = now;
        lastPos_ = at;
    }
}

// Turns the view towards the walk and back to level, at half the aiming gain: 40 degrees off with
// a gain of 0.5 turns 10 degrees this frame, or the cap if that is less.
void PlaytestBot::LookAlong(Vector3 direction) {
    // The turn is divided by this to cancel the look's own sensitivity, so a value near zero is
    // replaced by 1.
    const float sens = look_->sensitivityAmt > 1e-4f ? look_->sensitivityAmt : 1.0f;
    WeaponController* weapon = inventory_->CurrentWeapon();
    const Vector3 current = weapon ? weapon->LookDirection() : look_->transform()->forward();
    float yawTurn = 0;
    // A direction straight up or down has no yaw, so the heading is left as it is.
    if (Vector3(direction.x, 0, direction.z).sqrMagnitude() > 1e-6f) {
        yawTurn = Mathf::DeltaAngle(YawOf(current), YawOf(direction)) * settings.aimGain * 0.5f;
    }
    const float pitchTurn = (0.0f - PitchOf(current)) * settings.aimGain * 0.5f;
    const float cap = settings.maxTurnPerFrame;
    input_->AddLook({Mathf::Clamp(yawTurn, -cap, cap) / sens, Mathf::Clamp(pitchTurn, -cap, cap) / sens});
}

void PlaytestBot::Zoom(WeaponController& weapon, bool want) {
    // The wish is dropped instead of returning, so that sights already raised are still lowered
    // below.
    if (!weapon.canZoom || weapon.zoomIsBlock || weapon.IsMelee()) want = false;
    const SightsController* sights = player_->IronsightsComponent.get();
    if (sights && sights->zoomMode == 0) {
        input_->SetButton(InputButton::Zoom, want);  // zoom while held
        return;
    }
    const float now = Time::time();
    // In the other modes a press toggles, so a tap goes out only when the state differs from the
    // wish. The half second gives the state time to follow; a second tap too soon would toggle it
    // back.
    if (want != player_->zoomed && now >= lastZoomTap_ + 0.5f) {
        input_->TapButton(InputButton::Zoom);
        lastZoomTap_ = now;
    }
}

void PlaytestBot::Fire(WeaponController& weapon, NpcAgent* target, float distance, float error) {
    const float now = Time::time();
    bool shoot = false;
    if (target) {
        const float cone = Mathf::Clamp(Mathf::Atan2(settings.fireRadius, Mathf::Max(distance, 0.1f)) * Mathf::Rad2Deg,
                                        settings.minFireCone, settings.maxFireCone);
        const bool inReach =
            weapon.IsMelee() ? distance <= weapon.meleeRange + 0.3f : distance <= ReachAgainst(weapon, target);
        const bool ready = weapon.Ready() && !weapon.lastReload && !inventory_->switching &&
                           (weapon.IsMelee() || weapon.bulletsLeft > 0);
        shoot = inReach && ready && error <= cone;
    }
    const bool tapped = weapon.semiAuto || weapon.IsMelee();
    if (shoot && tapped) {
        if (fireHeld_) {
            input_->SetButton(InputButton::Fire, false);
            fireHeld_ = false;
        }
        if (now >= weapon.shootStartTime + weapon.fireRate) input_->TapButton(InputButton::Fire);
    } else if (shoot) {
        input_->SetButton(InputButton::Fire, true);
        fireHeld_ = true;
    } else if (fireHeld_ || input_->IsButtonDown(InputButton::Fire)) {
        input_->SetButton(InputButton::Fire, false);
        fireHeld_ = false;
    }
}

void PlaytestBot::DescribeState(std::ostream& to) const {
    char line[256];
    const Vector3 at = transform()->position();
    const WeaponController* weapon = inventory_ ? inventory_->CurrentWeapon() : nullptr;
    std::snprintf(line, sizeof line, "bot at (%.1f, %.1f, %.1f), hp %.0f, %s %d+%d%s\n", at.x, at.y, at.z,
                  player_ ? player_->hitPoints : 0.0f, weapon ? weapon->weaponName.c_str() : "no weapon",
                  weapon ? weapon->bulletsLeft : 0, weapon ? weapon->ammo : 0, retreating_ ? ", retreating" : "");
    to << line;
    if (NpcAgent* t = target()) {
        std::snprintf(line, sizeof line, "aiming at %s: %.1f m, aim error %.3f deg, %s, zoomed %s\n",
                      CleanName(t->agentComponent().gameObject()->name()).c_str(),
                      Vector3::Distance(at, t->agentTransform()->position()), lastAimError_,
                      lastShotReaches_ ? "the shot reaches" : "the shot falls short", player_->zoomed ? "yes" : "no");
        to << line;
    }
    const NavigationSystem* nav = NavigationSystem::Current();
    const NavMesh* mesh = nav ? nav->navMesh() : nullptr;
    for (const Tracked& t : npcs_) {
        if (t.dead || !t.owner) continue;
        const Vector3 p = t.agent->agentTransform()->position();
        const char* path = "no nav mesh";
        if (mesh) {
            switch (mesh->CalculatePath(at, p).status) {
                case NavPathStatus::Complete: path = "path complete"; break;
                case NavPathStatus::Partial: path = "path partial"; break;
                case NavPathStatus::Invalid: path = "no path"; break;
            }
        }
        std::string sight = "in sight";
        Hit hit;
        const Vector3 eye = at + Vector3::up * motor_->midPos;
        if (Physics::Linecast(eye, ChestOf(*t.agent), hit, kCoverMask, QueryTriggerInteraction::Ignore)) {
            sight = "hidden by " + (hit.gameObject() ? hit.gameObject()->name() : std::string("?"));
        }
        std::snprintf(line, sizeof line, "left: %s%s at (%.1f, %.1f, %.1f), %.1f m, hp %.0f, %s, %s%s\n",
                      t.name.c_str(), t.fromWave ? " (wave)" : "", p.x, p.y, p.z, Vector3::Distance(at, p),
                      t.health ? t.health->hitPoints : 0.0f, path, sight.c_str(), t.agent->usable() ? "" : ", inactive");
        to << line;
    }
}

void PlaytestBot::Update() {
    if (!Bind()) return;
    const float now = Time::time();

    const GameStatus status = GameController::gameStatus();
    const int statusValue = static_cast<int>(status);
    if (statusValue != lastStatus_) {
        lastStatus_ = statusValue;
        std::string line = ToString(status);
        if (status == GameStatus::GAMEOVER) {
            report_.result = Won() ? "won" : "lost";
            line += " " + report_.result;
        }
        NoteStatus(line);
    }
    if (status != GameStatus::INGAME || player_->PlayerisDead) {
        if (started_ && !idle_) {
            input_->ReleaseAll();
            idle_ = true;
        }
        if (player_->PlayerisDead && lastHp_ > 0) ObserveCombat();  // the killing blow
        return;
    }
    idle_ = false;
    if (!started_) {
        started_ = true;
        startTime_ = now;
        startPos_ = transform()->position();
        lastHp_ = player_->hitPoints;
        lastHitTime_ = player_->hitTime;
    }
    report_.gameTime = now - startTime_;

    TrackNpcs();
    ObserveCombat();

    WeaponController* weapon = inventory_->CurrentWeapon();
    float distance = 0;
    NpcAgent* aimAt = PickTarget(distance);
    float nearestDistance = 0;
    NpcAgent* nearest = NearestEnemy(nearestDistance);

    // Retreat when hurt, from whoever is shooting (or the nearest), until
    // healed; and once the counted enemies are all down, until the win comes
    // (a death before it would still lose the match).
    const bool cleared = totalEnemies && enemiesLeft && totalEnemies() > 0 && enemiesLeft() == 0;
    if (retreating_ && !cleared && (now >= retreatUntil_ || player_->hitPoints >= settings.retreatUntilHealth)) {
        retreating_ = false;
        nextRetreatAllowed_ = now + settings.retreatCooldown;
    }
    NpcAgent* threat = aimAt ? aimAt : nearest;
    const bool lowOnHealth = player_->hitPoints < settings.retreatHealth && now >= nextRetreatAllowed_;
    if (!retreating_ && threat && (lowOnHealth || cleared)) {
        PlanRetreat(threat, false);
    } else if (retreating_ && threat && hurtNow_ && now >= lastCoverPlan_ + 2.0f) {
        PlanRetreat(threat, true);  // found out where it hides
    }

    // Where to walk.
    bool hold = false;
    if (retreating_) {
        SetGoal(goal_);
    } else if (aimAt) {
        const bool melee = weapon && weapon->IsMelee();
        const float standOff = melee ? Mathf::Max(weapon->meleeRange - 0.6f, 0.8f)
                                     : (weapon ? Mathf::Max(settings.standOffRange, EffectiveRange(*weapon) * 0.8f)
                                               : settings.standOffRange);
        if (distance > standOff) {
            SetGoal(aimAt->agentTransform()->position());
        } else {
            hold = true;
        }
    } else if (nearest) {
        // Walk to the nearest enemy. One the nav mesh does not reach (a
        // tower, a roof), or that stays hidden at the end of the walk, is
        // sought from a point that sees it; when no such point exists the
        // next nearest are tried.
        if (!quarry_ || !quarryAgent_->usable() || now >= nextQuarryChoice_) {
            nextQuarryChoice_ = now + 3.0f;
            ChooseQuarry(nearest);
        }
        if (!quarry_) quarryAgent_ = nearest;
        SetGoal(hasVantage_ ? vantage_ : quarryAgent_->agentTransform()->position());
    } else {
        hold = true;
    }
    Steer(hold);

    if (!weapon) return;
    // An empty clip is reloaded at once, target or not; a part-empty one only
    // while nobody is in sight (below).
    const bool canReload = !weapon->IsMelee() && !weapon->lastReload && weapon->ammo > 0 && now >= lastReloadTap_ + 0.5f;
    if (canReload && weapon->bulletsLeft == 0) {
        input_->TapButton(InputButton::Reload);
        lastReloadTap_ = now;
    }
    // Out of rounds altogether: the next weapon carried.
    if (!weapon->IsMelee() && weapon->bulletsLeft == 0 && weapon->ammo == 0 && !weapon->lastReload &&
        !inventory_->switching && now >= lastSwitchTap_ + 1.0f) {
        input_->TapButton(InputButton::NextWeapon);
        lastSwitchTap_ = now;
    }
    if (aimAt) {
        // Aim: yaw and pitch errors to the chest (plus the drawn error) as look input.
        if (now >= nextAimDraw_) {
            aimOffset_ = {rng_.Range(-1.0f, 1.0f), rng_.Range(-1.0f, 1.0f)};
            nextAimDraw_ = now + settings.aimErrorPeriod;
        }
        const Vector3 aimPoint = ChestOf(*aimAt);
        Vector3 from, current;
        const bool reaches = ShotDirection(*weapon, aimPoint, from, current);
        const Vector3 want = aimPoint - from;
        const float sens = look_->sensitivityAmt > 1e-4f ? look_->sensitivityAmt : 1.0f;
        const float cap = settings.maxTurnPerFrame;
        // The aim error is a distance at the target, so it shrinks in degrees with range.
        const float errorDegrees =
            Mathf::Atan2(settings.aimError, Mathf::Max(want.magnitude(), 0.5f)) * Mathf::Rad2Deg;
        const float yawTurn = Mathf::Clamp(
            Mathf::DeltaAngle(YawOf(current), YawOf(want) + aimOffset_.x * errorDegrees) * settings.aimGain, -cap, cap);
        const float pitchTurn = Mathf::Clamp(
            (PitchOf(want) + aimOffset_.y * errorDegrees - PitchOf(current)) * settings.aimGain, -cap, cap);
        input_->AddLook({yawTurn / sens, pitchTurn / sens});

        // A scope that takes the third-person view into the head is raised
        // at any distance: only then does the view follow the look.
        const bool scoped = weapon->m_useDynamicScopeSystem;
        const bool intoTheHead = look_->thirdPerson && weapon->fpZoomForThirdPerson;
        Zoom(*weapon, intoTheHead || distance > (scoped ? settings.zoomRange : settings.aimDownSightsRange));
        lastAimError_ = Vector3::Angle(current, want);
        lastShotReaches_ = reaches;
        Hit blocker;
        const bool clear = !Physics::Linecast(from, aimPoint, blocker, kCoverMask, QueryTriggerInteraction::Ignore);
        Fire(*weapon, reaches && clear ? aimAt : nullptr, distance, lastAimError_);
        return;
    }

    Fire(*weapon, nullptr, 0, 0);
    Zoom(*weapon, false);
    if (hasGoal_ && corner_ < corners_.size()) LookAlong(corners_[corner_] - transform()->position());
    // Reload while nobody is in sight.
    if (canReload && now >= lastReloadTap_ + 0.5f &&
        weapon->bulletsLeft < Mathf::CeilToInt(weapon->bulletsPerClip * settings.reloadFraction)) {
        input_->TapButton(InputButton::Reload);
        lastReloadTap_ = now;
    }
}

}  // namespace fps
