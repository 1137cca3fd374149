#pragma once
/// The NPC agent: enemy soldiers and zombies as well as friendly squad
/// members. It moves the NPC with its NavMeshAgent, drives the model's
/// animator through the integer "AnimState" (0 idle, 1 walk, 2 run, 3 attack)
/// and the trigger "Attack" (once per shot), perceives the player and other
/// NPCs by sight rays and by hearing gunfire, and picks targets by faction
/// (NpcRegistry). Its behaviour is a set of routines:
///
///   SpawnNPC      0.1 s, then onto the nav mesh (one frame's grace), then the
///                 first behaviour; off the mesh it logs once and stays inert;
///                 one the level's crowd has no room for leaves the match (off
///                 the registry and the counts, its object gone)
///   StandWatch    every 0.3 s (one frame while animInit is raised)
///   Patrol        every 0.3 s, back and forth along the route (or once)
///   AttackTarget  every 0.3 s (one frame while animInit is raised): chase,
///                 turn, shoot; gives up 6 s after it last saw or heard the target
///   Shoot         wind-up delayShootTime, Fire, recovery
///   RotateTowards every frame, beside the others; one at a time, by name
///   PlayFootSteps, UpdateModelYaw   cosmetic loops; they rest while the NPC
///                 stands at its yaw and wake when it starts or stops walking
///
/// Friendly NPCs (faction 1) take orders from the player: CommandNPC toggles
/// follow / stay (with voice lines, and a joke after 34 quick uses in a row),
/// GoToPosition sends it to a point (NpcRegistry's move order).
///
/// Perception is polled by the routines, about three times a second per NPC:
/// one ray (all hits) per sight test, skipped beyond attackRangeAmt. The
/// first pass of each NPC is offset by a slot of 1/16 of the pass period, so
/// NPCs that appear together do not all look in the same frame. An idle,
/// unhurt NPC farther from the player than its sight and hearing ranges plus
/// 10 m (which the player cannot cross between two passes) perceives and
/// decides on every third pass only, a third of such NPCs in each slot, and
/// steers with the crowd's low detail (NavMeshAgent::setLowDetail) until it
/// is engaged, hurt, ordered or the player comes within that reach.
///
/// Times are seconds of game time (Time::time()); distances metres.

#include <string>
#include <vector>

#include "kit/NpcAgent.h"
#include "kit/PlayerHooks.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"

namespace fps {

class Animator;
class AudioSource;
class NavMeshAgent;
class NpcHealth;
class NpcPlayer;
class NpcRegistry;
class NpcSpawner;
class NpcWeapon;
class PatrolRoute;

class AI : public Behaviour, public NpcAgent, public SquadMember {
public:
    /// The debug line of an NPC that cannot reach the nav mesh.
    static constexpr const char* kNoNavMeshMessage =
        "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to "
        "navmesh.";
    /// Seconds between two behaviour passes.
    static constexpr float kPassPeriod = 0.3f;
    /// Mask of layers 0, 10, 11, 13 and 20.
    static constexpr LayerMask kSearchMask = 1059841u;

    AI();
    ~AI() override;

    // ---- Set-up and links ----
    /// Made by an NpcSpawner, which then starts the spawn routine itself.
    bool spawned = false;
    Ref<GameObject> playerObj;
    Ref<Transform> playerTransform;
    Ref<GameObject> NPCMgrObj;
    Ref<NpcWeapon> NPCAttackComponent;
    Ref<NpcHealth> CharacterDamageComponent;
    Ref<NpcRegistry> NPCRegistryComponent;
    Ref<AI> TargetAIComponent;
    Ref<NavMeshAgent> agent;
    /// Every collider in the NPC's hierarchy.
    std::vector<Ref<Collider>> colliders;
    Ref<Animator> AnimatorComponent;
    /// A dead NPC is deactivated (to be placed again) instead of destroyed.
    bool recycleNpcObjOnDeath = false;
    /// The animated model; the NPC's own transform when unset.
    Ref<Transform> objectWithAnims;
    /// Probability (0..1) that the NPC survives its first frame.
    float randomSpawnChance = 1.0f;

    // ---- Movement ----
    float runSpeed = 6.0f;
    float walkSpeed = 1.0f;
    /// Degrees the model turns when standing and when moving.
    float idleYaw = 0.0f;
    float movingYaw = 0.0f;

    // ---- Factions and damage (read and set by NpcHealth) ----
    int factionNum = 1;
    /// Damage from the player does not turn the NPC against him.
    bool ignoreFriendlyFire = false;
    bool playerAttacked = false;
    float attackedTime = 0.0f;
    Ref<Transform> myTransform;

    // ---- Behaviour ----
    /// Ignore everything else and chase the player.
    bool huntPlayer = false;
    /// Stop at the last patrol point instead of turning back.
    bool patrolOnce = false;
    bool walkOnPatrol = true;
    Ref<PatrolRoute> waypointGroup;
    /// 1-based index of the first patrol point.
    int firstWaypoint = 1;
    bool standWatch = false;
    bool followPlayer = false;
    /// The player can order this NPC by using it.
    bool followOnUse = false;
    /// Excluded from move orders.
    bool leadPlayer = false;
    /// Running to startPosition on an order.
    bool orderedMove = false;
    /// Arrival distance for points, followers and patrol points.
    float pickNextDestDist = 2.5f;

    // ---- Voice ----
    float vocalVol = 0.7f;
    AudioClip stayFx1, stayFx2, followFx1, followFx2, moveToFx1, moveToFx2, jokeFx, jokeFx2;
    /// Quick repeated uses before a joke.
    int jokeActivate = 33;
    std::vector<AudioClip> tauntSnds;
    /// A shot stops the voice.
    bool cancelAttackTaunt = false;
    float tauntDelay = 2.0f;
    float tauntChance = 0.5f;
    std::vector<AudioClip> alertSnds;
    Ref<AudioSource> vocalFx;

    // ---- Footsteps ----
    std::vector<AudioClip> footSteps;
    float footStepVol = 0.5f;
    float walkStepTime = 1.0f;
    float runStepTime = 1.0f;

    // ---- Combat ----
    float shootRange = 15.0f;
    float attackRange = 30.0f;
    float listenRange = 30.0f;
    /// Base pause after a shot.
    float shotDuration = 0.0f;
    /// Current engagement range: attackRange, six times it for 6 s after being hurt.
    float attackRangeAmt = 30.0f;
    /// Range factor against a crouching player (NpcRegistry).
    float sneakRangeMod = 0.4f;
    /// Wind-up before a shot, also added after it.
    float delayShootTime = 0.35f;
    /// Metres of the eye above the NPC's position.
    float eyeHeight = 0.4f;
    bool drawDebugGizmos = false;

    // ---- Perception state ----
    Ref<Transform> target;
    bool targetVisible = false;
    /// The player stood behind the NPC at the last sight test.
    bool playerIsBehind = false;
    /// Height above the target's position that is aimed at.
    float targetEyeHeight = 0.0f;
    Vector3 lastVisibleTargetPosition;
    /// The NPC keeps searching until this time.
    float timeout = 0.0f;
    bool heardPlayer = false;
    bool heardTarget = false;
    /// Set by NpcHealth when it chose the attacker as target.
    bool damaged = false;
    /// Layers the sight ray hits.
    LayerMask searchMask = 0;
    /// The hit on the target of the last successful sight test.
    Hit attackHit;
    /// Counts as attacking until this time (now + 2 after a shot).
    float attackTime = -16.0f;
    /// Stops the running turn routine.
    bool cancelRotate = false;

    // ---- Operations ----
    /// The perception step (see the class comment).
    void CanSeeTarget();
    /// Moves towards the current target (the argument is not used).
    void SearchTarget(Vector3 position = {});
    /// Sends the agent to `position` at the requested speed (not during a shot).
    void TravelToPoint(Vector3 position);
    /// The animation state and footstep interval for a speed.
    void SetSpeed(float speed);
    /// First-movement flag step.
    void InitializeAnim();
    /// Clears the target and sets the faction.
    void ChangeFaction(int factionChange);
    /// The player's use on this NPC.
    void CommandNPC() override;
    /// Go to `position` (an order when `runToPos`) and stay there.
    void GoToPosition(Vector3 position, bool runToPos) override;

    Routine SpawnNPC();
    Routine RotateTowards(Vector3 position, float rotationSpeed, float turnTimer, bool attacking);

    // ---- Read-outs for tests and the HUD ----
    bool attackFinished() const { return attackFinished_; }
    bool turning() const { return turning_; }
    float stepInterval() const { return stepInterval_; }
    float speedAmt() const { return speedAmt_; }
    float spawnTime() const { return spawnTime_; }
    bool pursueTarget() const { return pursueTarget_; }
    bool sightBlocked() const { return sightBlocked_; }
    Transform* curWayPoint() const { return curWayPoint_.get(); }
    Vector3 startPosition() const { return startPosition_; }
    /// Name of the behaviour routine running now ("StandWatch", "Patrol",
    /// "AttackTarget" inside them, "SpawnNPC"), or empty when inert.
    const std::string& behaviour() const { return behaviour_; }
    int jokeCount() const { return jokeCount_; }
    /// Stand-watch and patrol passes that perceived and decided.
    int passes() const { return passes_; }
    float yawAmt() const { return yawAmt_; }
    /// Whether the target is the player, or his lean proxy.
    bool TargetIsPlayer() const;
    bool TargetIsLeanProxy() const;

    // ---- NpcAgent ----
    Behaviour& agentComponent() override { return *this; }
    int faction() const override { return factionNum; }
    float agentEyeHeight() const override { return eyeHeight; }
    bool huntsPlayer() const override { return huntPlayer; }
    bool hasHeardPlayer() const override { return heardPlayer; }
    float sneakRangeFactor() const override { return sneakRangeMod; }
    bool isDamaged() const override { return damaged; }
    bool ignoresFriendlyFire() const override { return ignoreFriendlyFire; }
    bool isPlayerBehind() const override { return playerIsBehind; }
    bool recycleOnDeath() const override { return recycleNpcObjOnDeath; }
    bool leadsPlayer() const override { return leadPlayer; }
    bool followsPlayer() const override { return followPlayer; }
    bool onOrderedMove() const override { return orderedMove; }
    bool alerted() const override;
    void TargetPlayer() override;
    void TargetNpc(NpcAgent& other) override;
    Transform* currentTarget() override { return target.get(); }
    Vector3 EyePosition() override;
    Vector3 AimPoint() override;
    void NoteAttacked(float time) override;
    void RetaliateAgainstPlayer() override;
    void RetaliateAgainst(NpcAgent& attacker) override;
    void StopVoice() override;
    void OnKilled() override;
    void StopFollowing() override { followPlayer = false; }
    bool SayMoveOrder() override;
    void AssignPatrolRoute(PatrolRoute* route) override;
    void PrepareSpawn(const NpcSpawnSetup& setup) override;
    void StartSpawn() override;
    NpcSpawner* spawner() override { return NPCSpawnerComponent.get(); }

    // ---- SquadMember (the player's use) ----
    bool FollowOnUse() const override { return followOnUse; }

    Ref<NpcSpawner> NPCSpawnerComponent;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    Routine StandWatch();
    Routine Patrol();
    Routine AttackTarget();
    Routine Shoot();
    // `wake`: started again by SetSpeed after resting; begins on the next frame.
    Routine UpdateModelYaw(bool wake);
    Routine PlayFootSteps(bool wake);
    void WakeCosmeticLoops();
    Transform* PickNextWaypoint(Transform* currentWaypoint, int curWaypointNumber);
    void LeaveMatch();

    // Steps shared by the stand-watch and patrol passes.
    void UpdateRange();
    void SwitchOffPlayerCollisions();
    bool Engaged() const;
    // Idle, unhurt and far beyond its ranges from the player.
    bool IdleFarFromPlayer() const;
    // ... and walking slowly enough that it may think less often.
    bool FarAndIdle() const;
    // Low-detail steering exactly while IdleFarFromPlayer holds.
    void UpdateSteeringDetail();
    // Counts the pass; true when a far idle NPC lets this one go by.
    bool SkipsThisPass();
    void SearchByFaction();
    void Stop();
    void FollowThePlayer(bool initializeAnim);

    NpcPlayer* Player() const;
    bool TargetIsUsableNpc() const;
    static bool AgentUsable(const AI* other);
    Vector3 Position() const;
    void SetAnimState(int state);
    void PlayVoice(const AudioClip& clip);
    AudioSource* MakeSource(float volume);

    float speedAmt_ = 1.0f;
    float lastRunTime_ = 0.0f;
    float yawAmt_ = 0.0f;
    bool yawApplied_ = false;
    Vector3 upVec_;
    Ref<Transform> curWayPoint_;
    bool animInit_ = false;
    bool animInitialized_ = false;
    float commandedTime_ = 0.0f;
    float talkedTime_ = 0.0f;
    bool countBackwards_ = false;
    Vector3 startPosition_;
    float spawnTime_ = 0.0f;
    float jokePlaying_ = 0.0f;
    int jokeCount_ = 0;
    float lastTauntTime_ = 0.0f;
    bool alertTaunt_ = false;
    Ref<AudioSource> footstepsFx_;
    float stepInterval_ = 0.0f;
    bool collisionState_ = false;
    Vector3 targetPos_;
    bool attackFinished_ = true;
    bool turning_ = false;
    float targetDistance_ = 0.0f;
    Vector3 targetDirection_;
    std::vector<Hit> hits_;
    bool sightBlocked_ = false;
    bool pursueTarget_ = false;
    std::string behaviour_;
    int spreadSlot_ = 0;
    int farPhase_ = 0;
    bool footstepsResting_ = false;
    bool yawResting_ = false;
    int farPass_ = 0;
    int passes_ = 0;
};

}  // namespace fps
