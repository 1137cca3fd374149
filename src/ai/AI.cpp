/*
 * Runs one NPC's behaviour as routines over state they share. OnEnable or StartSpawn starts
 * SpawnNPC, which checks the navigation agent and hands over to StandWatch, Patrol or, for a
 * hunter, AttackTarget. The first two look around with CanSeeTarget once a pass and await
 * AttackTarget while something is seen or heard, so they resume when it gives up. AttackTarget in
 * turn awaits Shoot, and attackFinished_ keeps the movement helpers from walking the NPC off
 * during a shot. Orders and hits from outside change fields that the loops read on a later pass.
 */
#include "ai/AI.h"

#include <algorithm>
#include <cmath>

#include "ai/NpcGameHooks.h"
#include "kit/NpcHealth.h"
#include "kit/NpcPlayer.h"
#include "kit/NpcRegistry.h"
#include "kit/NpcSpawner.h"
#include "kit/NpcWeapon.h"
#include "kit/PatrolRoute.h"
#include "levels/EnemyDeathCount.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Random.h"
#include "platform/nav/NavMeshAgent.h"

namespace fps {

namespace {

// First passes are spread over this many slots of one pass period.
constexpr int kSpreadSlots = 16;
// Counts NPC enables and is not wrapped itself; OnEnable takes it modulo 16 for the spawn delay
// and modulo 3 for the far phase.
int nextSpreadSlot = 0;
// An idle NPC farther than this beyond both its sight and its hearing range
// from the player thinks on one pass in kFarPassEvery only: the player
// cannot cover the margin between two of its passes, so it reacts as soon.
constexpr float kFarMargin = 10.0f;
constexpr int kFarPassEvery = 3;

constexpr float kSpawnWait = 0.1f;
constexpr float kSpawnAcceleration = 60.0f;
// For kHurtMemory seconds after a hit UpdateRange multiplies the attack range by this: a range of
// 20 becomes 120.
constexpr float kHurtRangeFactor = 6.0f;
constexpr float kHurtMemory = 6.0f;
constexpr float kSearchTime = 6.0f;
constexpr float kHearTime = 2.0f;
constexpr float kDropDeafness = 2.5f;
// Compared with the dot product of the forward and target directions; -0.45 is about 117 degrees
// off straight ahead.
constexpr float kBehindDot = -0.45f;
constexpr float kLeanNear = 2.0f;
constexpr float kLeanMin = 0.1f;
constexpr float kAttackHold = 2.0f;
constexpr float kShotSpread = 0.75f;
constexpr float kChestFactor = 0.25f;
constexpr float kFollowRunHold = 2.0f;
constexpr float kUseRepeat = 0.5f;
constexpr float kVoicePitchMin = 0.94f;
constexpr float kYawRate = 180.0f;
constexpr float kShootAngle = 3.0f;
constexpr float kAttackTurnSpeed = 20.0f;
constexpr float kAttackTurnTime = 2.0f;
constexpr float kCommandTurnSpeed = 10.0f;

// These serve both as routine names and as the values of behaviour_, so stopping or starting a
// routine by name must use the same constants.
const std::string kStandWatch = "StandWatch";
const std::string kPatrol = "Patrol";
const std::string kAttack = "AttackTarget";
const std::string kSpawn = "SpawnNPC";

}  // namespace

// hits_ is a member reused by every sight ray in CanSeeTarget; the reserve spares the first rays
// from growing it step by step.
AI::AI() { hits_.reserve(8); }
AI::~AI() = default;

// ---------------------------------------------------------------- small queries

NpcPlayer* AI::Player() const { return NpcPlayer::Current(); }

Vector3 AI::Position() const { return transform()->position(); }

bool AI::TargetIsPlayer() const {
    NpcPlayer* p = Player();
    return target && p && target.get() == p->playerTransform();
}

bool AI::TargetIsLeanProxy() const {
    NpcPlayer* p = Player();
    return target && p && p->leanProxy() && target.get() == p->leanProxy();
}

bool AI::AgentUsable(const AI* other) {
    return other && other->isActiveAndEnabled() && other->agent && other->agent->isActiveAndEnabled();
}

// Needs both a target and its AI component alive with a working agent. A target that is not an AI
// leaves TargetAIComponent null and so fails here.
bool AI::TargetIsUsableNpc() const { return target && AgentUsable(TargetAIComponent.get()); }

void AI::SetAnimState(int state) {
    if (AnimatorComponent) AnimatorComponent->SetInteger("AnimState", state);
}

AudioSource* AI::MakeSource(float volume) {
    auto* s = gameObject()->AddComponent<AudioSource>();
    s->spatialBlend = 1.0f;
    s->pitch = 1.0f;
    s->maxDistance = 10.0f;
    s->rolloffMode = Rolloff::Linear;
    s->playOnAwake = false;
    s->volume = volume;
    return s;
}

void AI::PlayVoice(const AudioClip& clip) {
    if (!vocalFx || clip.empty()) return;
    vocalFx->pitch = Random::Range(kVoicePitchMin, 1.0f);
    // SayMoveOrder sets the blend to 0 on this same source, so it has to be put back for lines
    // that should sound from the NPC's position.
    vocalFx->spatialBlend = 1.0f;
    vocalFx->PlayOneShot(clip);
}

Vector3 AI::EyePosition() { return Position() + upVec_ * eyeHeight; }

Vector3 AI::AimPoint() {
    // A pursued lean proxy is aimed at directly, without an eye height added. With no target left,
    // the last point where one was seen is used.
    if (pursueTarget_ && TargetIsLeanProxy()) return target->position();
    if (target) return target->position() + target->up() * targetEyeHeight;
    return lastVisibleTargetPosition;
}

bool AI::alerted() const { return (TargetIsPlayer() || TargetIsLeanProxy()) && (targetVisible || heardPlayer); }


// ---------------------------------------------------------------- lifecycle

void AI::Awake() { InstallNpcGameHooks(); }

void AI::OnEnable() {
    myTransform = transform();
    upVec_ = Vector3::up;
    startPosition_ = Position();
    timeout = 0;
    // Far enough back that a fresh NPC does not count as recently hurt: at time 0, -16 + 6 is
    // still below 0.
    attackedTime = -16.0f;
    // Puts the end of the joke one clip length before time 0, so CommandNPC finds the voice free
    // from the start.
    if (!jokeFx.empty()) jokePlaying_ = -2.0f * jokeFx.length();
    collisionState_ = false;
    // Placed again after a death: near the player, perhaps; its first pass decides.
    if (agent) agent->setLowDetail(false);

    if (KitHooks::settings) {
        footStepVol = KitHooks::MusicVolume();
        vocalVol = KitHooks::MusicVolume();
    }
    // The sources are made once and kept when the NPC is enabled again; making them anew would add
    // a pair of components per life.
    if (!footstepsFx_) footstepsFx_ = MakeSource(footStepVol);
    if (!vocalFx) vocalFx = MakeSource(vocalVol);
    footstepsFx_->volume = footStepVol;
    vocalFx->volume = vocalVol;
    if (KitHooks::settings) {
        KitHooks::settings->RegisterEffectSource(footstepsFx_.get());
        KitHooks::settings->RegisterEffectSource(vocalFx.get());
    }

    searchMask = kSearchMask;
    if (!objectWithAnims) objectWithAnims = transform();
    AnimatorComponent = objectWithAnims->GetComponent<Animator>();
    if (NpcPlayer* p = Player()) {
        playerObj = p->playerObject();
        playerTransform = p->playerTransform();
    }
    NPCAttackComponent = GetComponent<NpcWeapon>();
    CharacterDamageComponent = GetComponent<NpcHealth>();
    colliders.clear();
    for (Collider* c : GetComponentsInChildren<Collider>(true)) colliders.emplace_back(c);

    attackRangeAmt = attackRange;
    SetAnimState(0);
    // Both values come from the same count, which is raised after the second use: 17 gives far
    // phase 2 and spread slot 1.
    farPhase_ = nextSpreadSlot % kFarPassEvery;
    spreadSlot_ = nextSpreadSlot++ % kSpreadSlots;
    // Placed again after a death: back on the registry's list.
    if (NPCRegistryComponent) NPCRegistryComponent->Register(*this);
    // An NPC from a spawner waits for StartSpawn instead. For the others, routines left from
    // before are stopped first so that two behaviour loops never drive one body.
    if (!spawned) {
        StopAllRoutines();
        StartRoutine(kSpawn, SpawnNPC());
    }
}

void AI::OnDisable() {
    KitHooks::UnregisterSource(footstepsFx_.get());
    KitHooks::UnregisterSource(vocalFx.get());
}

void AI::Start() {
    NPCMgrObj = GameObject::Find(NpcRegistry::kObjectName);
    NPCRegistryComponent = NPCMgrObj ? NPCMgrObj->GetComponent<NpcRegistry>() : nullptr;
    if (NPCRegistryComponent) NPCRegistryComponent->Register(*this);
    if (NpcPlayer* p = Player()) {
        playerObj = p->playerObject();
        playerTransform = p->playerTransform();
    }
    agent = GetComponent<NavMeshAgent>();
    // A randomSpawnChance of 0.25 keeps roughly one NPC in four; the rest remove themselves here.
    if (Random::value() > randomSpawnChance) Destroy(gameObject());
}

// ---------------------------------------------------------------- primitives

void AI::TargetPlayer() {
    // With no current player all the player references and the target become null and the eye
    // height 0, so callers must test target afterwards.
    NpcPlayer* p = Player();
    playerTransform = p ? p->playerTransform() : nullptr;
    playerObj = p ? p->playerObject() : nullptr;
    target = playerTransform;
    targetEyeHeight = p ? p->collisionHeight() * kChestFactor : 0.0f;
    TargetAIComponent = nullptr;
    UpdateSteeringDetail();
}

void AI::TargetNpc(NpcAgent& other) {
    // The cast gives null for an agent that is not an AI. Such a target still has a position, but
    // TargetIsUsableNpc rejects it, so CanSeeTarget runs no sight test on it.
    TargetAIComponent = dynamic_cast<AI*>(&other.agentComponent());
    targetEyeHeight = other.agentEyeHeight();
    target = other.agentTransform();
    lastVisibleTargetPosition = target->position() + target->up() * targetEyeHeight;
    UpdateSteeringDetail();
}

void AI::NoteAttacked(float time) {
    // This time widens the attack range, lifts the blind spot behind the NPC and keeps it from
    // counting as idle, each for kHurtMemory seconds.
    attackedTime = time;
    UpdateSteeringDetail();
}

void AI::RetaliateAgainstPlayer() {
    TargetPlayer();
    // Lifts the rule in CanSeeTarget by which faction 1 neither hears nor sees the player.
    playerAttacked = true;
    damaged = true;
    // TargetPlayer already refreshed the steering, but before damaged was set; with no player
    // there is no target, and damaged alone decides.
    UpdateSteeringDetail();
}

void AI::RetaliateAgainst(NpcAgent& attacker) {
    target = attacker.agentTransform();
    TargetAIComponent = dynamic_cast<AI*>(&attacker.agentComponent());
    targetEyeHeight = attacker.agentEyeHeight();
    damaged = true;
    UpdateSteeringDetail();
}

void AI::StopVoice() {
    if (vocalFx) vocalFx->Stop();
}

void AI::OnKilled() {
    // Stopping the routines also drops a Shoot that is waiting out its delay, so a dead NPC does
    // not fire afterwards.
    StopAllRoutines();
    behaviour_.clear();
    if (agent) {
        agent->setIsStopped(true);
        agent->setEnabled(false);
    }
}

void AI::ChangeFaction(int factionChange) {
    // With the target gone, a running AttackTarget returns on its next round, and the search that
    // follows uses the new faction.
    target = nullptr;
    factionNum = factionChange;
}

void AI::InitializeAnim() {
    // The first call raises animInit_, the second lowers it, and later ones keep it down because
    // animInitialized_ stays set. While it is up, the behaviour loops wait one frame between
    // passes instead of kPassPeriod.
    if (animInit_ || animInitialized_) {
        animInit_ = false;
    } else {
        animInit_ = true;
        animInitialized_ = true;
    }
}

void AI::TravelToPoint(Vector3 position) {
    // Refused during a shot, otherwise a follow or search step would undo the stop that Shoot
    // made.
    if (!attackFinished_ || !agent) return;
    agent->SetDestination(position);
    agent->setIsStopped(false);
    agent->setSpeed(speedAmt_);
    // Comes after SetDestination because SetSpeed asks the agent whether it has a path before it
    // picks a walking or running animation.
    SetSpeed(speedAmt_);
}

void AI::SetSpeed(float speed) {
    // Chooses the animation and the footstep interval but does not touch the agent's own speed.
    // Without a path even a positive speed counts as standing.
    const bool path = agent && agent->hasPath();
    if (speed > walkSpeed && path) {
        SetAnimState(2);
        stepInterval_ = runStepTime;
    } else if (speed > 0 && path) {
        SetAnimState(1);
        stepInterval_ = walkStepTime;
    } else {
        // The attack pose is kept until the shot is over and attackTime has passed; a stop in
        // between must not cut it short.
        if (attackFinished_ && attackTime < Time::time()) SetAnimState(0);
        // A negative interval means standing to both cosmetic loops: footsteps end and the model
        // turns to its idle yaw.
        stepInterval_ = -1.0f;
    }
    WakeCosmeticLoops();
}

void AI::SearchTarget(Vector3 /*position*/) {
    if (!attackFinished_) return;
    // Runs to where the target is now; the argument is ignored. A hunter is left alone because
    // AttackTarget steers it itself.
    if (TargetIsPlayer() || TargetIsLeanProxy() || TargetIsUsableNpc()) {
        if (!huntPlayer) {
            speedAmt_ = runSpeed;
            TravelToPoint(target->position());
        }
    } else {
        // With nobody usable to search for, a zero timeout makes AttackTarget's give-up test
        // succeed as soon as the target is not visible.
        timeout = 0;
        damaged = false;
    }
}

// ---------------------------------------------------------------- perception

void AI::CanSeeTarget() {
    const float now = Time::time();
    // Blind and deaf for the first second after SpawnNPC finished; the flags keep their values
    // meanwhile.
    if (now < spawnTime_ + 1.0f) return;

    // A target that was disabled or switched off is dropped before its position is used, together
    // with the flags that would keep the attack going.
    if ((TargetAIComponent && !TargetAIComponent->isActiveAndEnabled()) ||
        (target && !target->gameObject()->activeInHierarchy())) {
        target = nullptr;
        TargetAIComponent = nullptr;
        targetVisible = false;
        heardTarget = false;
        return;
    }

    NpcPlayer* player = Player();
    // Hearing and the lean switch are skipped for a faction 1 NPC until the player has attacked
    // it.
    if ((factionNum != 1 || playerAttacked) && player && player->capsule()) {
        const Vector3 eye = Position() + upVec_ * eyeHeight;
        const Vector3 chest = player->playerTransform()->position() + upVec_ * (player->collisionHeight() * kChestFactor);
        const float d = Vector3::Distance(eye, chest);

        // A shot is heard only by an NPC that is not busy with another NPC, within listenRange,
        // and not in the 2.5 seconds after the player's dropTime.
        if (!heardPlayer && !huntPlayer && now > player->dropTime() + kDropDeafness && d < listenRange &&
            (TargetIsPlayer() || TargetIsLeanProxy() || !target) && player->hasCurrentWeapon()) {
            // A shot stays audible for two seconds from its start, so an NPC that looks once per
            // pass still catches it.
            if (now < player->lastShootStartTime() + kHearTime && !player->silentShots()) {
                // The proxy remains the target when a leaning player is heard, and pursueTarget_
                // makes the aim use its bare position.
                if (TargetIsLeanProxy()) {
                    targetEyeHeight = 0;
                    pursueTarget_ = true;
                } else {
                    TargetPlayer();
                }
                timeout = now + kSearchTime;
                heardPlayer = true;
                return;
            }
        }

        if (huntPlayer) TargetPlayer();

        if (d < attackRangeAmt) {
            const float lean = std::fabs(player->leanAmount());
            Transform* proxy = player->leanProxy();
            // The aim moves to the lean proxy when the player leans by more than 0.1 beyond 2
            // units and the NPC was hurt lately or heard a shot. At distance 5 a lean of 0.3
            // qualifies; once it falls to 0.05 the next test goes back to the body.
            if (d > kLeanNear && lean > kLeanMin && TargetIsPlayer() && proxy &&
                (now < attackedTime + kHurtMemory || heardPlayer)) {
                target = proxy;
                targetEyeHeight = 0;
            }
            if ((d < kLeanNear || lean < kLeanMin) && TargetIsLeanProxy()) TargetPlayer();
        }
    }

    if (TargetIsPlayer() || TargetIsLeanProxy() || TargetIsUsableNpc()) {
        const Vector3 eye = Position() + upVec_ * eyeHeight;
        targetPos_ = target->position() + target->up() * targetEyeHeight;
        const Vector3 diff = targetPos_ - eye;
        targetDistance_ = diff.magnitude();
        targetDirection_ = diff.normalized();

        // Out of range the target is kept but not visible; dropping it is left to AttackTarget.
        if (targetDistance_ > attackRangeAmt) {
            sightBlocked_ = true;
            targetVisible = false;
            return;
        }

        // The ray ends at the target, so things behind it cannot block sight. The loop below stops
        // at the first hit that decides, which makes its verdict depend on nearest hits coming
        // first.
        Physics::RaycastAll(eye, targetDirection_, hits_, targetDistance_, searchMask);
        sightBlocked_ = false;

        // The blind spot counts only for an NPC that is unaware: not hunting, not searching, not
        // recently hurt, no shot heard, player not sprinting. TargetIsPlayer is true only with a
        // current player, so reading sprintActive after it cannot meet a null pointer.
        if (!huntPlayer && timeout < now && now > attackedTime + kHurtMemory && TargetIsPlayer() && !heardPlayer &&
            !player->sprintActive()) {
            if (Vector3::Dot(targetDirection_, myTransform->forward()) < kBehindDot) {
                sightBlocked_ = true;
                playerIsBehind = true;
                targetVisible = false;
                return;
            }
        }
        playerIsBehind = false;

        const Transform* self = transform();
        const bool friendlyUnprovoked = factionNum == 1 && !playerAttacked && player;
        // The NPC's own colliders are passed over, a foreign one blocks and a part of the target
        // ends the walk. When nothing is hit at all, sight counts as clear.
        for (const Hit& h : hits_) {
            const Transform* t = h.transform();
            if (!t) continue;
            const bool partOfTarget = t->IsChildOf(target.get());
            const bool partOfSelf = t->IsChildOf(self);
            if (!partOfTarget && !partOfSelf) {
                sightBlocked_ = true;
                break;
            }
            if (friendlyUnprovoked && (h.collider == player->capsule() || h.collider == player->leanCollider())) {
                sightBlocked_ = true;
                break;
            }
            if (partOfTarget) {
                attackHit = h;
                break;
            }
        }

        if (!sightBlocked_) {
            pursueTarget_ = TargetIsLeanProxy();
            targetVisible = true;
            return;
        }
        // Behind cover, an NPC target is still noticed by its gunfire: attackTime lies in the
        // future for two seconds after it fires. Being heard starts a six second search.
        if (TargetAIComponent && !huntPlayer && TargetAIComponent->attackTime > now &&
            Vector3::Distance(Position(), TargetAIComponent->transform()->position()) < listenRange) {
            timeout = now + kSearchTime;
            heardTarget = true;
        }
    }
    targetVisible = false;
}

// ---------------------------------------------------------------- shared pass steps

void AI::UpdateRange() {
    attackRangeAmt = Time::time() < attackedTime + kHurtMemory ? attackRange * kHurtRangeFactor : attackRange;
}

void AI::SwitchOffPlayerCollisions() {
    NpcPlayer* p = Player();
    // Retried on every full pass until the player is active and has a capsule, then done once;
    // OnEnable resets the flag after a new life begins.
    if (!p || collisionState_ || !p->playerObject()->activeInHierarchy()) return;
    Collider* capsule = p->capsule();
    if (!capsule) return;
    for (const Ref<Collider>& c : colliders) {
        if (c) Physics::IgnoreCollision(c.get(), capsule);
    }
    collisionState_ = true;
}

bool AI::IdleFarFromPlayer() const {
    if (huntPlayer || followPlayer || orderedMove || target || heardPlayer || heardTarget || damaged || animInit_ ||
        !attackFinished_)
        return false;
    const float now = Time::time();
    if (now < attackedTime + kHurtMemory || attackTime >= now) return false;
    NpcPlayer* p = Player();
    if (!p || !p->playerTransform()) return false;
    // Sight 20 and hearing 30 give a reach of 30 + 10 = 40, compared as squares (1600) to save the
    // root.
    const float reach = std::max(attackRangeAmt, listenRange) + kFarMargin;
    return (Position() - p->playerTransform()->position()).sqrMagnitude() > reach * reach;
}

// Skipping passes is allowed only if the walk between two looks stays shorter than the arrival
// distance. At speed 4 that walk is 12 times kPassPeriod.
bool AI::FarAndIdle() const {
    // A patrol must not walk past its point between two passes that look.
    if (speedAmt_ * kPassPeriod * kFarPassEvery >= pickNextDestDist) return false;
    return IdleFarFromPlayer();
}

void AI::UpdateSteeringDetail() {
    // Out of the player's reach and about its own business, nobody sees how
    // finely it steers round the others; anything that engages it (a target,
    // a sound, a hit, an order) turns the full steering back on at once.
    if (agent) agent->setLowDetail(IdleFarFromPlayer());
}

bool AI::SkipsThisPass() {
    // Done before the skip test, so an NPC that skips still gets its steering detail updated. Then
    // farPass_ advances only while far and idle: with phase 1 and a count from 0 the sums are 2,
    // 3, 4, 5, 6, and the passes at 3 and 6 are taken.
    UpdateSteeringDetail();
    // The phase comes from the NPC's order of appearance, so of the far
    // NPCs only a third look in any one pass slot.
    if (FarAndIdle() && (++farPass_ + farPhase_) % kFarPassEvery != 0) return true;
    ++passes_;
    return false;
}

bool AI::Engaged() const { return (target && targetVisible) || heardPlayer || heardTarget; }

void AI::SearchByFaction() {
    if (NPCRegistryComponent) NPCRegistryComponent->FindClosestTarget(*this, Position(), attackRangeAmt, factionNum);
}

void AI::Stop() {
    speedAmt_ = 0;
    if (agent) agent->setIsStopped(true);
    SetSpeed(0);
    if (attackFinished_ && attackTime < Time::time()) SetAnimState(0);
}

void AI::FollowThePlayer(bool initializeAnim) {
    NpcPlayer* p = Player();
    if (!p) {
        Stop();
        return;
    }
    const Vector3 pp = p->playerTransform()->position();
    const float d = Vector3::Distance(Position(), pp);
    if (d <= pickNextDestDist) {
        Stop();
        return;
    }
    const float now = Time::time();
    // Three bands. With an arrival distance of 2 it stops within 2 and runs beyond 4. In between
    // it drops to a walk only once two seconds have passed since it last needed to run, which
    // stops the gait from flickering at the edge.
    if (d > 2.0f * pickNextDestDist) {
        speedAmt_ = runSpeed;
        lastRunTime_ = now;
    } else if (now > lastRunTime_ + kFollowRunHold) {
        speedAmt_ = walkSpeed;
    }
    if (initializeAnim) InitializeAnim();
    TravelToPoint(pp);
}

// The level's crowd had no room for this NPC (it warned once, naming the
// level). Standing frozen where it was made would keep the match waiting for
// a kill that cannot come, so it leaves: off the registry, out of its
// spawner's wave or the level's enemy count, and out of the scene.
void AI::LeaveMatch() {
    behaviour_.clear();
    // The member is filled in by Start; the lookup by Find covers a departure before that.
    if (NpcRegistry* registry = NPCRegistryComponent ? NPCRegistryComponent.get() : NpcRegistry::Find())
        registry->Unregister(*this);
    // The NPC is taken off one tally, its spawner's or the level's, never both.
    if (NpcSpawner* s = NPCSpawnerComponent.get()) {
        s->UnregisterSpawnedNPC(*this);
    } else {
        EnemyDeathCount::OnNpcLeftOut(*this);
    }
    if (recycleNpcObjOnDeath) {
        gameObject()->SetActive(false);
    } else {
        Destroy(gameObject());
    }
}

// ---------------------------------------------------------------- routines

Routine AI::SpawnNPC() {
    behaviour_ = kSpawn;
    // Slot 0 waits 0.1 seconds, slot 8 half a pass period more. NPCs enabled together therefore
    // start their loops at different moments, and their passes do not pile up in one frame.
    co_await Seconds{kSpawnWait + kPassPeriod * static_cast<float>(spreadSlot_) / kSpreadSlots};

    agent = GetComponent<NavMeshAgent>();
    if (!agent) {
        Debug::Log(kNoNavMeshMessage);
        behaviour_.clear();
        co_return;
    }
    agent->setEnabled(false);
    agent->setEnabled(true);
    agent->setSpeed(runSpeed);
    agent->setAcceleration(kSpawnAcceleration);
    if (!agent->isOnNavMesh()) {
        // Placement gets one more frame. leftOut is tested before the mesh again, because an NPC
        // without room leaves the match while one without a mesh stays put with no behaviour.
        if (!agent->leftOut()) co_await NextFrame{};
        if (agent->leftOut()) {
            LeaveMatch();
            co_return;
        }
        if (!agent->isOnNavMesh()) {
            Debug::Log(kNoNavMeshMessage);
            behaviour_.clear();
            co_return;
        }
    }

    spawnTime_ = Time::time();
    // SpawnNPC runs again when StandWatch or Patrol finds huntPlayer set, so the loops of the
    // earlier run are stopped first.
    StopRoutine("PlayFootSteps");
    StopRoutine("UpdateModelYaw");
    StartRoutine("PlayFootSteps", PlayFootSteps(false));
    // The yaw loop writes the model's local rotation. If the model were the NPC's own transform,
    // that would fight with RotateTowards, so it runs only for a separate one.
    if (objectWithAnims && objectWithAnims.get() != transform()) StartRoutine("UpdateModelYaw", UpdateModelYaw(false));

    if (huntPlayer) {
        // Leaving faction 1 is what lets a hunter see and hear the player.
        factionNum = 2;
        TargetPlayer();
        attackRange = 2048.0f;
        if (target) lastVisibleTargetPosition = target->position() + target->up() * targetEyeHeight;
        // A hunter goes straight into the attack loop and skips standing and patrolling;
        // AttackTarget sends it to the player on each round.
        StartRoutine(kAttack, AttackTarget());
        speedAmt_ = runSpeed;
        if (playerObj) TravelToPoint(playerObj->transform()->position());
        co_return;
    }

    PatrolRoute* route = waypointGroup.get();
    // firstWaypoint counts from 1, so 1 is Point(0). Without a route or such a point the NPC falls
    // through to standing watch.
    if (!standWatch && route && route->Point(firstWaypoint - 1)) {
        curWayPoint_ = route->Point(firstWaypoint - 1);
        speedAmt_ = runSpeed;
        startPosition_ = curWayPoint_->position();
        TravelToPoint(startPosition_);
        StartRoutine(kPatrol, Patrol());
        co_return;
    }

    TravelToPoint(startPosition_);
    StartRoutine(kStandWatch, StandWatch());
}

Routine AI::StandWatch() {
    while (true) {
        behaviour_ = kStandWatch;
        if (huntPlayer) {
            // The new routine takes over and this one ends, so one behaviour loop remains. Patrol
            // hands over in the same way.
            StartRoutine(kSpawn, SpawnNPC());
            co_return;
        }
        if (SkipsThisPass()) {
            co_await Seconds{kPassPeriod};
            continue;
        }
        UpdateRange();
        SwitchOffPlayerCollisions();
        CanSeeTarget();
        if (Engaged()) {
            // The watch is suspended here until AttackTarget returns; that loop renames
            // behaviour_, hence the reset after it.
            co_await AttackTarget();
            behaviour_ = kStandWatch;
        } else {
            SearchByFaction();
        }

        // For two seconds after a shot the NPC holds its ground and does not head home or follow.
        if (attackTime < Time::time()) {
            // A move order outranks following. startPosition_ is the place to hold, reached at a
            // run when ordered and at a walk otherwise.
            if (!followPlayer || orderedMove) {
                if (Vector3::Distance(Position(), startPosition_) > pickNextDestDist) {
                    speedAmt_ = orderedMove ? runSpeed : walkSpeed;
                    InitializeAnim();
                    TravelToPoint(startPosition_);
                } else {
                    Stop();
                }
            } else {
                FollowThePlayer(true);
            }
        }
        if (animInit_) {
            co_await NextFrame{};
        } else {
            co_await Seconds{kPassPeriod};
        }
    }
}

Routine AI::Patrol() {
    while (true) {
        behaviour_ = kPatrol;
        if (huntPlayer) {
            StartRoutine(kSpawn, SpawnNPC());
            co_return;
        }
        PatrolRoute* route = waypointGroup.get();
        // Losing the route or the waypoint during a patrol turns the NPC into a guard.
        if (!curWayPoint_ || !route) {
            StartRoutine(kStandWatch, StandWatch());
            co_return;
        }
        if (SkipsThisPass()) {
            co_await Seconds{kPassPeriod};
            continue;
        }
        const Vector3 wp = curWayPoint_->position();
        const float d = Vector3::Distance(Position(), wp);
        const int i = route->IndexOf(curWayPoint_.get());
        const int last = route->count() - 1;

        // A one-time patrol ends at the last point, which becomes the position to guard.
        if (patrolOnce && i == last) {
            if (d < pickNextDestDist) {
                speedAmt_ = 0;
                startPosition_ = wp;
                StartRoutine(kStandWatch, StandWatch());
                co_return;
            }
        } else if (d < pickNextDestDist) {
            // A route of one point has no neighbour: PickNextWaypoint would ask for Point(-1), so
            // the patrol ends here instead.
            if (route->count() == 1) {
                speedAmt_ = 0;
                startPosition_ = wp;
                StartRoutine(kStandWatch, StandWatch());
                co_return;
            }
            // wp still holds the point just reached; the way to the new one begins on the next
            // pass.
            curWayPoint_ = PickNextWaypoint(curWayPoint_.get(), i);
            // PrepareSpawn cleared this, so a spawned NPC runs to its first point and walks from
            // there on.
            if (spawned) walkOnPatrol = true;
        }

        UpdateRange();
        SwitchOffPlayerCollisions();
        CanSeeTarget();
        if (Engaged()) {
            co_await AttackTarget();
            co_await Seconds{kPassPeriod};
            continue;
        }
        SearchByFaction();

        if (attackTime >= Time::time()) {
            co_await Seconds{kPassPeriod};
            continue;
        }

        // An ordered NPC runs to startPosition_ and then stands watch there, leaving its patrol.
        // If it is following as well, neither branch applies and it continues along the route.
        if (orderedMove && !followPlayer) {
            if (Vector3::Distance(Position(), startPosition_) > pickNextDestDist) {
                speedAmt_ = runSpeed;
                TravelToPoint(startPosition_);
            } else {
                Stop();
                StartRoutine(kStandWatch, StandWatch());
                co_return;
            }
        } else if (followPlayer && !orderedMove) {
            FollowThePlayer(false);
        } else {
            speedAmt_ = walkOnPatrol ? walkSpeed : runSpeed;
            TravelToPoint(wp);
        }
        co_await Seconds{kPassPeriod};
    }
}

Transform* AI::PickNextWaypoint(Transform* /*currentWaypoint*/, int i) {
    PatrolRoute* route = waypointGroup.get();
    if (!route) return nullptr;
    // Walks the route back and forth: three points are visited as 0, 1, 2, 1, 0, 1. At either end
    // the direction flips and the neighbour is returned, which needs at least two points.
    if (countBackwards_) {
        if (i != 0) return route->Point(i - 1);
        countBackwards_ = false;
        return route->Point(1);
    }
    if (i < route->count() - 1) return route->Point(i + 1);
    countBackwards_ = true;
    return route->Point(i - 1);
}

Routine AI::AttackTarget() {
    while (true) {
        behaviour_ = kAttack;
        UpdateSteeringDetail();
        if (Time::timeSinceLevelLoad() < 1.0f) co_await Seconds{1.0f};

        // A target NPC that was disabled ends the fight, except for a hunter, and clears what was
        // heard so that the caller does not come straight back.
        if (!target || (TargetAIComponent && !TargetAIComponent->isActiveAndEnabled() && !huntPlayer)) {
            TargetAIComponent = nullptr;
            timeout = 0;
            heardPlayer = heardTarget = damaged = false;
            co_return;
        }

        float now = Time::time();
        // Taunts wait until the alert line was spoken, or there is none, and then need both the
        // delay and a lucky draw.
        if (now > lastTauntTime_ + tauntDelay && Random::value() < tauntChance &&
            (alertTaunt_ || alertSnds.empty()) && !tauntSnds.empty()) {
            PlayVoice(tauntSnds[static_cast<size_t>(Random::Range(0, static_cast<int>(tauntSnds.size())))]);
            lastTauntTime_ = now;
        }
        // Spoken once per engagement; alertTaunt_ is cleared again when the search below runs out.
        if (!alertTaunt_ && !alertSnds.empty()) {
            PlayVoice(alertSnds[static_cast<size_t>(Random::Range(0, static_cast<int>(alertSnds.size())))]);
            lastTauntTime_ = now;
            alertTaunt_ = true;
        }

        const float dist = Vector3::Distance(Position(), target->position());

        if (huntPlayer) {
            InitializeAnim();
            target = playerTransform;
            speedAmt_ = runSpeed;
            if (playerObj) TravelToPoint(playerObj->transform()->position());
        } else {
            if (heardPlayer && (TargetIsPlayer() || TargetIsLeanProxy())) {
                InitializeAnim();
                speedAmt_ = runSpeed;
                SearchTarget();
            }
            if (heardTarget) {
                InitializeAnim();
                speedAmt_ = runSpeed;
                SearchTarget();
            }
            // Gives up on distance, while the heard flags stay raised; a later call that finds no
            // target clears them.
            if (dist > attackRangeAmt) {
                target = nullptr;
                speedAmt_ = walkSpeed;
                co_return;
            }
        }
        // playerTransform may be null for a hunter, and the lines below read the target.
        if (!target) co_return;

        if (pursueTarget_ && TargetIsLeanProxy()) {
            lastVisibleTargetPosition = target->position();
        } else {
            lastVisibleTargetPosition = target->position() + target->up() * targetEyeHeight;
        }

        CanSeeTarget();
        now = Time::time();

        if (targetVisible) {
            // Every sighting renews the six second search, so the countdown runs from the last
            // moment the target was seen.
            timeout = now + kSearchTime;
            if (dist > shootRange) {
                if (!huntPlayer) SearchTarget();
            } else {
                // One turn lasts up to two seconds, longer than a pass may, so a new one is
                // started only when none is running.
                if (!turning_) {
                    StopRoutine("RotateTowards");
                    StartRoutine("RotateTowards",
                                 RotateTowards(lastVisibleTargetPosition, kAttackTurnSpeed, kAttackTurnTime, true));
                }
                speedAmt_ = 0;
                SetSpeed(0);
                if (agent) agent->setSpeed(0);
            }
            InitializeAnim();
            // Restores the wanted speed that was zeroed above for the shooting stance; the agent
            // itself is not told yet.
            speedAmt_ = runSpeed;

            const Vector3 eye = Position() + upVec_ * eyeHeight;
            Vector3 toTarget = lastVisibleTargetPosition - eye;
            // Height is dropped so that the three degree test measures the horizontal turn; a
            // target on a ledge can still be faced.
            toTarget.y = 0;
            const float a = Vector3::Angle(myTransform->forward(), toTarget);

            if (dist < shootRange && a < kShootAngle) {
                if (attackFinished_) {
                    // This loop is suspended for the whole shot, including the pause after it.
                    co_await Shoot();
                    behaviour_ = kAttack;
                } else {
                    speedAmt_ = 0;
                    SetSpeed(0);
                    if (agent) agent->setIsStopped(true);
                }
            }
        } else if (!huntPlayer && attackFinished_) {
            // Last seen at 10 seconds means a timeout of 16, and the first pass from then on gives
            // up. Resetting alertTaunt_ lets the next encounter begin with an alert line.
            if (timeout <= now) {
                heardPlayer = heardTarget = alertTaunt_ = false;
                speedAmt_ = 0;
                SetSpeed(0);
                if (agent) agent->setIsStopped(true);
                target = nullptr;
                co_return;
            }
            InitializeAnim();
            speedAmt_ = runSpeed;
            SetSpeed(runSpeed);
            // The chase goes to the target's present position, not to the point where it was last
            // seen.
            SearchTarget();
        }

        if (animInit_) {
            co_await NextFrame{};
        } else {
            co_await Seconds{kPassPeriod};
        }
    }
}

Routine AI::Shoot() {
    // Set before the first wait, since this flag blocks TravelToPoint and SearchTarget until the
    // shot is over.
    attackFinished_ = false;
    speedAmt_ = 0;
    SetSpeed(0);
    if (agent) agent->setIsStopped(true);
    SetAnimState(3);
    if (AnimatorComponent) AnimatorComponent->SetTrigger("Attack");
    co_await Seconds{delayShootTime};

    if (NPCAttackComponent) NPCAttackComponent->Fire();
    if (cancelAttackTaunt) StopVoice();
    // Read in several places: it holds the NPC in place, keeps it from counting as idle and lets
    // NPCs that target it hear the shot.
    attackTime = Time::time() + kAttackHold;
    // With a delay of 0.3 and a shotDuration of 1 the shot falls after 0.3 seconds and the pause
    // after it lasts 1.3 to 2.05.
    co_await Seconds{delayShootTime + Random::Range(shotDuration, shotDuration + kShotSpread)};

    attackFinished_ = true;
    SetAnimState(0);
}

Routine AI::RotateTowards(Vector3 position, float rotationSpeed, float turnTimer, bool attacking) {
    const float start = Time::time();
    SetSpeed(0);
    if (agent) agent->setIsStopped(true);
    // Ends when the time is up or when GoToPosition sets cancelRotate.
    while (Time::time() < start + turnTimer && !cancelRotate) {
        turning_ = true;
        if (pursueTarget_) {
            // The lean proxy's last seen point stays the aim.
        } else if (attacking && target && (TargetIsPlayer() || TargetIsUsableNpc())) {
            lastVisibleTargetPosition = target->position() + target->up() * targetEyeHeight;
        } else {
            lastVisibleTargetPosition = position;
        }
        const Vector3 me = Position();
        const float dx = lastVisibleTargetPosition.x - me.x;
        const float dz = lastVisibleTargetPosition.z - me.z;
        if (dx == 0.0f || dz == 0.0f) break;
        const Quaternion look = Quaternion::LookRotation({dx, 0, dz});
        // Covers a share of the remaining angle per frame: speed 20 at 0.02 seconds turns 0.4 of
        // it, so the turn slows as it closes in.
        const Quaternion turned = Quaternion::Slerp(myTransform->rotation(), look, rotationSpeed * Time::deltaTime());
        // Keeps just the yaw, so the body stays upright.
        myTransform->setRotation(Quaternion::Euler(0, turned.eulerAngles().y, 0));
        co_await NextFrame{};
    }
    turning_ = false;
    // The request is used up here; left set, it would end the next turn before its first step.
    cancelRotate = false;
}

// The two cosmetic loops below rest while there is nothing for them to do
// (the model at its yaw, the NPC standing) instead of waking every frame;
// SetSpeed wakes them when the NPC starts or stops walking, on the next
// frame, as their next frame's look would have found it.
Routine AI::UpdateModelYaw(bool wake) {
    yawResting_ = false;
    if (wake) co_await NextFrame{};
    while (true) {
        const float want = stepInterval_ > 0 ? movingYaw : idleYaw;
        const float before = yawAmt_;
        // At 180 degrees a second a yaw change of 90 takes half a second.
        yawAmt_ = Mathf::MoveTowards(yawAmt_, want, kYawRate * Time::deltaTime());
        // Writing an unchanged rotation would still mark the whole model as moved.
        if (objectWithAnims && (yawAmt_ != before || !yawApplied_)) {
            objectWithAnims->setLocalRotation(Quaternion::AngleAxis(yawAmt_, Vector3::up));
            yawApplied_ = true;
        }
        // MoveTowards lands exactly on the wanted value, which makes this equality test reliable.
        // yawApplied_ makes sure the rotation was written at least once, even if the yaw started
        // out right.
        if (yawAmt_ == want && yawApplied_) {
            yawResting_ = true;
            co_return;
        }
        co_await NextFrame{};
    }
}

Routine AI::PlayFootSteps(bool wake) {
    footstepsResting_ = false;
    if (wake) co_await NextFrame{};
    while (stepInterval_ > 0) {
        if (!footSteps.empty() && footstepsFx_) {
            footstepsFx_->pitch = 1.0f;
            footstepsFx_->volume = footStepVol;
            footstepsFx_->PlayOneShot(footSteps[static_cast<size_t>(Random::Range(0, static_cast<int>(footSteps.size())))]);
        }
        // The interval is read anew for each step, so a change from walk to run is heard after the
        // step already being waited for.
        co_await Seconds{stepInterval_};
    }
    footstepsResting_ = true;
}

void AI::WakeCosmeticLoops() {
    // SetSpeed may be called on a disabled NPC, which must not start routines. The resting flags
    // ensure that no second copy joins a loop still running.
    if (!isActiveAndEnabled()) return;
    if (footstepsResting_ && stepInterval_ > 0) StartRoutine("PlayFootSteps", PlayFootSteps(true));
    if (yawResting_ && yawAmt_ != (stepInterval_ > 0 ? movingYaw : idleYaw))
        StartRoutine("UpdateModelYaw", UpdateModelYaw(true));
}

// ---------------------------------------------------------------- orders

void AI::CommandNPC() {
    const float now = Time::time();
    // Use toggles between following and staying, for faction 1 NPCs that allow it, at most once in
    // half a second.
    if (factionNum == 1 && followOnUse && now > commandedTime_ + kUseRepeat) {
        orderedMove = false;
        cancelRotate = false;
        commandedTime_ = now;
        if (attackFinished_ && !turning_) {
            StopRoutine("RotateTowards");
            if (NpcPlayer* p = Player())
                StartRoutine("RotateTowards",
                             RotateTowards(p->playerTransform()->position(), kCommandTurnSpeed, kAttackTurnTime, false));
        }
        // The follow and stay lines keep quiet while a joke is still playing; the toggle itself
        // happens all the same.
        const bool voiceFree = jokeFx.empty() || jokePlaying_ + jokeFx.length() < now;
        if (followPlayer) {
            if ((!stayFx1.empty() || !stayFx2.empty()) && voiceFree)
                PlayVoice(Random::value() > 0.5f ? stayFx1 : stayFx2);
            // Makes the present spot the one to hold; otherwise StandWatch would walk the NPC back
            // to its old position.
            startPosition_ = Position();
            followPlayer = false;
        } else {
            if ((!followFx1.empty() || !followFx2.empty()) && voiceFree)
                PlayVoice(Random::value() > 0.5f ? followFx1 : followFx2);
            followPlayer = true;
        }
    }

    if (!jokeFx.empty() && factionNum == 1 && followOnUse) {
        float t;
        // Counts quick presses, including those the toggle above ignored. Presses less than half a
        // second apart raise jokeCount_ and a slower one resets it. With jokeActivate at 3 the
        // fourth quick press tells the joke.
        if (jokeCount_ > 0) {
            t = talkedTime_;
        } else {
            t = now;
            talkedTime_ = now;
        }
        if (now < t + kUseRepeat) {
            talkedTime_ = now;
            ++jokeCount_;
            if (jokeCount_ > jokeActivate) {
                const AudioClip& joke = jokeFx2.empty() ? jokeFx : (Random::value() > 0.5f ? jokeFx : jokeFx2);
                PlayVoice(joke);
                jokePlaying_ = now;
                jokeCount_ = 0;
            }
        } else {
            jokeCount_ = 0;
        }
    }
}

void AI::GoToPosition(Vector3 position, bool runToPos) {
    // Only records the order; StandWatch or Patrol carries it out on a later pass. cancelRotate
    // ends a turn in progress so that it does not hold the NPC in place.
    startPosition_ = position;
    orderedMove = runToPos;
    cancelRotate = true;
    UpdateSteeringDetail();
}

bool AI::SayMoveOrder() {
    if (moveToFx1.empty() && moveToFx2.empty()) return false;
    if (vocalFx) {
        const AudioClip& line = Random::value() > 0.5f ? moveToFx1 : moveToFx2;
        vocalFx->pitch = Random::Range(kVoicePitchMin, 1.0f);
        // Blend 0 plays the reply without position, so it is equally loud at any distance;
        // PlayVoice restores the blend.
        vocalFx->spatialBlend = 0.0f;
        if (!line.empty()) vocalFx->PlayOneShot(line);
    }
    // Reports that the NPC has move lines, even if the one drawn was empty or there was no source
    // to play it.
    return true;
}

void AI::PrepareSpawn(const NpcSpawnSetup& setup) {
    // Has to be set before the object is enabled, because OnEnable starts the routine itself when
    // spawned is false.
    spawned = true;
    // Raises the flag but never lowers it, so an NPC already set up as a hunter stays one.
    if (setup.huntPlayer) huntPlayer = true;
    waypointGroup = setup.route;
    firstWaypoint = setup.firstWaypoint;
    NPCSpawnerComponent = setup.spawner;
    walkOnPatrol = false;
    standWatch = false;
}

void AI::AssignPatrolRoute(PatrolRoute* route) {
    waypointGroup = route;
    // Point numbers start at 1; SpawnNPC reads these fields when it chooses between patrol and
    // watch.
    firstWaypoint = 1;
    standWatch = false;
}

void AI::StartSpawn() {
    // Stopped first so that a repeated call restarts the spawn wait instead of running two.
    StopRoutine(kSpawn);
    StartRoutine(kSpawn, SpawnNPC());
}

}  // namespace fps
