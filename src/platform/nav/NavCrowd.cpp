#include "platform/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/nav/NavMeshAccess.h"

namespace fps {

namespace {

constexpr int kMaxSlots = 0xFFFF;
constexpr int kMaxCorners = 256;
constexpr float kMinRadius = 0.01f;
// The neighbour range in agent radii, full and low detail.
constexpr float kQueryRadii = 12.0f;
constexpr float kLowDetailQueryRadii = 4.0f;
// A low-detail agent on its way steers on one Update in this many.
constexpr std::uint32_t kLowDetailSteerEvery = 3;

Vector3 FromFloats(const float* f) { return {f[0], f[1], f[2]}; }

// Negative and NaN parameters count as zero.
float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }

// Covers the states between a move request and its final result. HasPath and PathPending both rely
// on it.
bool Planning(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The avoidance presets, from cheap to thorough: the sampling pattern's
// divisions, rings and refinement depth.
void SetAvoidancePresets(dtCrowd& crowd) {
    struct Preset {
        unsigned char divs, rings, depth;
    };
    constexpr Preset presets[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    dtObstacleAvoidanceParams params;
    // Starts from Detour's own preset 0, so the fields not set below keep the values init gave
    // them. That is why this must run after dtCrowd::init.
    std::memcpy(&params, crowd.getObstacleAvoidanceParams(0), sizeof params);
    for (int i = 0; i < 4; ++i) {
        params.velBias = 0.5f;
        params.adaptiveDivs = presets[i].divs;
        params.adaptiveRings = presets[i].rings;
        params.adaptiveDepth = presets[i].depth;
        // Detour copies the struct, so one local serves all four presets. Index i belongs to the
        // NavAvoidance value i + 1.
        crowd.setObstacleAvoidanceParams(i, &params);
    }
}

dtCrowdAgentParams DetourParams(const NavAgentParams& p, float maxSpeed, bool avoid, bool lowDetail) {
    dtCrowdAgentParams d{};
    d.radius = std::max(NonNegative(p.radius), kMinRadius);
    d.height = std::max(NonNegative(p.height), kMinRadius);
    // A low-detail agent steers on one Update in kLowDetailSteerEvery (see
    // Update): as many times the change per step keeps its acceleration.
    d.maxAcceleration =
        NonNegative(p.acceleration) * (lowDetail ? static_cast<float>(kLowDetailSteerEvery) : 1.0f);
    d.maxSpeed = NonNegative(maxSpeed);
    // Neighbours (and wall segments) are looked for within this range: the
    // grid cells it covers are the bulk of a dense crowd's cost, and
    // separation and avoidance act within it. A low-detail agent keeps clear
    // of those it could soon touch only. So does one held to a standstill:
    // Detour scales its separation down to its top speed of 0 and it does
    // not avoid, so only those touching it (pushing it aside) count.
    const bool touchOnly = lowDetail || !(d.maxSpeed > 0);
    d.collisionQueryRange = d.radius * (touchOnly ? kLowDetailQueryRadii : kQueryRadii);
    d.pathOptimizationRange = d.radius * 30.0f;
    d.separationWeight = 2.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // An agent held to a standstill has no velocity to choose and walks no
    // path to straighten: the avoidance's sampling and the visibility
    // shortcut (a ray cast each frame) would find nothing. Others still push
    // it aside; both come back with its speed.
    if (d.maxSpeed > 0) d.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    if (avoid && d.maxSpeed > 0 && p.avoidance != NavAvoidance::None) {
        // Separation alone would leave two agents meeting head-on pushing
        // each other forever: low detail keeps the cheapest sampling.
        d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        d.obstacleAvoidanceType =
            lowDetail ? 0 : static_cast<unsigned char>(static_cast<int>(p.avoidance) - 1);
    }
    d.queryFilterType = 0;
    return d;
}

}  // namespace

struct NavCrowd::Impl {
    struct Agent {
        bool used = false;
        std::uint16_t generation = 1;
        int index = -1;  // Slot in the Detour crowd; -1 while off the mesh.
        Vector3 position;
        NavAgentParams params;
        bool stopped = false;
        bool lowDetail = false;
        bool hasDestination = false;
        bool planned = false;  // A path has been planned since the last reset.
        Vector3 destination;
        Vector3 requested;  // the destination as asked for, before snapping
        float appliedSpeed = -1.0f;  // Top speed last handed to Detour.
        bool appliedAvoid = true;    // Whether Detour was last told to avoid.
        bool appliedLowDetail = false;
    };

    const NavMesh& mesh;
    NavCrowdSettings settings;
    dtCrowd* crowd = nullptr;
    std::vector<Agent> agents;
    std::vector<int> freeSlots;
    int count = 0;
    bool reportedFull = false;  // the full crowd's warning is given once
    std::uint32_t frame = 0;      // Updates so far: whether low detail steers in this one
    std::vector<int> resting;     // Detour slots sitting out this Update

    Impl(const NavMesh& m, const NavCrowdSettings& s) : mesh(m), settings(s) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() { dtFreeCrowd(crowd); }

    // Splits the handle into slot and generation: 0x00020003 means slot 2, generation 2. The
    // default handle 0 gives slot -1 and so null.
    Agent* Find(NavAgentId id) {
        const int slot = static_cast<int>(id.value & 0xFFFFu) - 1;
        if (slot < 0 || slot >= static_cast<int>(agents.size())) return nullptr;
        Agent& a = agents[static_cast<size_t>(slot)];
        return a.used && a.generation == (id.value >> 16) ? &a : nullptr;
    }
    const Agent* Find(NavAgentId id) const { return const_cast<Impl*>(this)->Find(id); }

    const dtCrowdAgent* Detour(const Agent& a) const { return a.index >= 0 ? crowd->getAgent(a.index) : nullptr; }

    // Joins the Detour crowd at `position` if the mesh is near enough.
    bool Place(Agent& a, Vector3 position) {
        std::uint64_t ref = 0;
        Vector3 point;
        if (!NavMeshAccess::Nearest(mesh, position, settings.placeHorizontal, settings.placeVertical, ref, point))
            return false;
        const float pos[3] = {point.x, point.y, point.z};
        const dtCrowdAgentParams params =
            DetourParams(a.params, a.stopped ? 0.0f : NonNegative(a.params.speed), true, a.lowDetail);
        const int index = crowd->addAgent(pos, &params);
        if (index < 0) return false;
        // Detour finds its own polygon with a looser box; keep the one chosen
        // here so that stacked floors resolve the same way.
        dtCrowdAgent* ag = crowd->getEditableAgent(index);
        ag->corridor.reset(static_cast<dtPolyRef>(ref), pos);
        ag->boundary.reset();
        dtVcopy(ag->npos, pos);
        ag->state = DT_CROWDAGENT_STATE_WALKING;
        a.index = index;
        a.position = point;
        a.appliedSpeed = params.maxSpeed;
        a.appliedAvoid = true;
        a.appliedLowDetail = a.lowDetail;
        a.hasDestination = a.planned = false;
        return true;
    }

    void ApplyParams(Agent& a, float maxSpeed, bool avoid) {
        const dtCrowdAgentParams params = DetourParams(a.params, maxSpeed, avoid, a.lowDetail);
        crowd->updateAgentParameters(a.index, &params);
        a.appliedSpeed = maxSpeed;
        a.appliedAvoid = avoid;
        a.appliedLowDetail = a.lowDetail;
    }

    // Metres along the steering corners to the end of the path, or infinity
    // when the end is not among them yet.
    float EndDistance(const Agent& a) const {
        if (!a.hasDestination) return Mathf::Infinity;
        const dtCrowdAgent* ag = crowd->getAgent(a.index);
        // Detour keeps only the next few corners for steering, so the last one carries the END
        // flag only once the agent is near enough to the end of its path.
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0 ||
            !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
            return Mathf::Infinity;
        float remaining = dtVdist(ag->npos, ag->cornerVerts);
        for (int i = 1; i < ag->ncorners; ++i)
            remaining += dtVdist(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
        return remaining;
    }

    // The top speed for this frame: zero when stopped, and on the final
    // stretch no more than what still allows a halt at the stopping distance.
    float FrameSpeed(const Agent& a, float endDistance) const {
        if (a.stopped) return 0.0f;
        const float speed = NonNegative(a.params.speed);
        // With no stopping distance, or with the end not yet in sight, full speed is kept and
        // Detour's own slowing near the end of a path does the rest.
        if (!(a.params.stoppingDistance > 0.0f) || endDistance == Mathf::Infinity) return speed;
        const float slack = NonNegative(endDistance - a.params.stoppingDistance);
        // Uses v = sqrt(2 * a * s), the speed from which braking at a stops within s. With
        // acceleration 8, stopping distance 1 and 1.25 m to go, slack is 0.25 and the limit 2 m/s;
        // at 2 m to go it would be 4, so a speed of 3.5 wins. Within the stopping distance slack
        // is 0 and so is the speed.
        return std::min(speed, std::sqrt(2.0f * NonNegative(a.params.acceleration) * slack));
    }

    // Detour's avoidance keeps a radius from mesh edges as well as from other
    // agents, and the mesh is already shrunk by the radius: a destination
    // against a wall would never be reached (the agent circles it). So the
    // last stretch, within two radii of the end, is walked without avoidance;
    // agents still push each other apart there.
    static bool Avoids(const Agent& a, float endDistance) { return endDistance > 2.0f * a.params.radius; }

    // A crowd with room for `capacity` agents; null (logged) when Detour
    // cannot make one.
    dtCrowd* MakeCrowd(int capacity) const {
        dtCrowd* made = dtAllocCrowd();
        if (!made || !made->init(capacity, settings.maxAgentRadius, NavMeshAccess::Detour(mesh))) {
            Debug::LogError("Nav crowd cannot be made for " + std::to_string(capacity) + " agents");
            dtFreeCrowd(made);
            return nullptr;
        }
        *made->getEditableFilter(0) = NavMeshAccess::Filter(mesh);
        SetAvoidancePresets(*made);
        return made;
    }

    // Moves every agent into a crowd twice the size, each with its place,
    // velocity, path and move request, so nobody notices. Handles stay valid:
    // they name our slots, not Detour's. False when at the limit.
    bool Grow() {
        const int capacity = std::min(settings.agentLimit, settings.maxAgents * 2);
        if (capacity <= settings.maxAgents) return false;
        dtCrowd* bigger = MakeCrowd(capacity);
        if (!bigger) return false;
        for (Agent& a : agents) {
            if (!a.used || a.index < 0) continue;
            const dtCrowdAgent* old = crowd->getAgent(a.index);
            const int index = bigger->addAgent(old->npos, &old->params);
            dtCrowdAgent* ag = bigger->getEditableAgent(index);
            ag->corridor.reset(old->corridor.getFirstPoly(), old->npos);
            ag->corridor.setCorridor(old->corridor.getTarget(), old->corridor.getPath(), old->corridor.getPathCount());
            ag->boundary.reset();
            ag->state = old->state;
            ag->partial = old->partial;
            ag->topologyOptTime = old->topologyOptTime;
            ag->desiredSpeed = old->desiredSpeed;
            dtVcopy(ag->npos, old->npos);
            dtVcopy(ag->dvel, old->dvel);
            dtVcopy(ag->nvel, old->nvel);
            dtVcopy(ag->vel, old->vel);
            ag->targetRef = old->targetRef;
            dtVcopy(ag->targetPos, old->targetPos);
            ag->targetReplan = old->targetReplan;
            ag->targetReplanTime = old->targetReplanTime;
            // A search queued in the old crowd's path queue is asked again.
            const bool queued = old->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                                old->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
            ag->targetState = queued ? static_cast<unsigned char>(DT_CROWDAGENT_TARGET_REQUESTING) : old->targetState;
            a.index = index;
        }
        dtFreeCrowd(crowd);
        crowd = bigger;
        settings.maxAgents = capacity;
        agents.reserve(static_cast<size_t>(capacity));
        resting.reserve(static_cast<size_t>(capacity));
        return true;
    }

    // Applies this frame's parameters; true when the agent may sit this
    // frame's steering out (see Update).
    bool Refresh(Agent& a) {
        const float end = EndDistance(a);
        const float speed = FrameSpeed(a, end);
        const bool avoid = Avoids(a, end);
        if (speed != a.appliedSpeed || avoid != a.appliedAvoid || a.lowDetail != a.appliedLowDetail)
            ApplyParams(a, speed, avoid);
        // Not while it brakes for its stop or comes to its end.
        if (!a.lowDetail || !avoid || speed != NonNegative(a.params.speed) || frame % kLowDetailSteerEvery == 0)
            return false;
        const dtCrowdAgent* ag = crowd->getAgent(a.index);
        return ag->state == DT_CROWDAGENT_STATE_WALKING && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    }
};

NavCrowd::NavCrowd(const NavMesh& mesh, const NavCrowdSettings& settings)
    : impl_(std::make_unique<Impl>(mesh, settings)) {
    NavCrowdSettings& s = impl_->settings;
    s.maxAgents = std::clamp(s.maxAgents, 1, kMaxSlots);
    s.agentLimit = std::clamp(s.agentLimit, s.maxAgents, kMaxSlots);
    s.maxAgentRadius = std::max(s.maxAgentRadius, kMinRadius);
    impl_->crowd = impl_->MakeCrowd(s.maxAgents);
    if (impl_->crowd) {
        impl_->agents.reserve(static_cast<size_t>(s.maxAgents));
        impl_->resting.reserve(static_cast<size_t>(s.maxAgents));
    }
}

NavCrowd::~NavCrowd() = default;

NavAgentId NavCrowd::AddAgent(Vector3 position, const NavAgentParams& params) {
    Impl& m = *impl_;
    if (!m.crowd) return {};
    int slot;
    if (!m.freeSlots.empty()) {
        slot = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else if (static_cast<int>(m.agents.size()) < m.settings.maxAgents || m.Grow()) {
        slot = static_cast<int>(m.agents.size());
        m.agents.emplace_back();
    } else {
        if (!m.reportedFull) {
            Debug::LogWarning((m.settings.name.empty() ? std::string("Nav crowd") : m.settings.name) +
                              ": the nav crowd has no room for more than " + std::to_string(m.settings.maxAgents) +
                              " agents; the agents beyond it are left out");
            m.reportedFull = true;
        }
        return {};
    }
    Impl::Agent& a = m.agents[static_cast<size_t>(slot)];
    const std::uint16_t generation = a.generation;
    a = Impl::Agent{};
    a.generation = generation;
    a.used = true;
    a.params = params;
    a.position = position;
    m.Place(a, position);
    ++m.count;
    return NavAgentId{(static_cast<std::uint32_t>(generation) << 16) | static_cast<std::uint32_t>(slot + 1)};
}

void NavCrowd::RemoveAgent(NavAgentId id) {
    Impl::Agent* a = impl_->Find(id);
    if (!a) return;
    if (a->index >= 0) impl_->crowd->removeAgent(a->index);
    a->used = false;
    a->index = -1;
    // Generation 0 never appears in a handle, so wrapping skips it.
    a->generation = static_cast<std::uint16_t>(a->generation + 1 == 0x10000 ? 1 : a->generation + 1);
    // The slot is the record's offset in the vector, since Agent does not store it.
    impl_->freeSlots.push_back(static_cast<int>(a - impl_->agents.data()));
    --impl_->count;
}

bool NavCrowd::Contains(NavAgentId id) const { return impl_->Find(id) != nullptr; }
int NavCrowd::AgentCount() const { return impl_->count; }
int NavCrowd::Capacity() const { return impl_->crowd ? impl_->settings.maxAgents : 0; }

bool NavCrowd::IsOnNavMesh(NavAgentId id) const {
    const Impl::Agent* a = impl_->Find(id);
    return a && a->index >= 0;
}

bool NavCrowd::Warp(NavAgentId id, Vector3 position) {
    Impl::Agent* a = impl_->Find(id);
    if (!a) return false;
    std::uint64_t ref = 0;
    Vector3 point;
    // Tested before anything is removed, so a target away from the mesh leaves the agent and its
    // path as they were. Place repeats the same search.
    if (!NavMeshAccess::Nearest(impl_->mesh, position, impl_->settings.placeHorizontal,
                                impl_->settings.placeVertical, ref, point))
        return false;
    // Leaves the Detour crowd first because a full one would have no slot for the new entry.
    if (a->index >= 0) impl_->crowd->removeAgent(a->index);
    a->index = -1;
    return impl_->Place(*a, position);
}

bool NavCrowd::SetDestination(NavAgentId id, Vector3 destination) {
    Impl::Agent* a = impl_->Find(id);
    if (!a || a->index < 0) return false;
    // Asked again for the destination it is already walking to (or planning
    // for): the path stands. A new search would only find the same path and
    // crowd out the searches of agents that need one.
    if (a->hasDestination && destination == a->requested) {
        const unsigned char state = impl_->Detour(*a)->targetState;
        if (state == DT_CROWDAGENT_TARGET_VALID || Planning(state)) return true;
    }
    std::uint64_t ref = 0;
    Vector3 point;
    if (!NavMeshAccess::Nearest(impl_->mesh, destination, impl_->settings.destinationHorizontal,
                                impl_->settings.destinationVertical, ref, point))
        return false;
    const float pos[3] = {point.x, point.y, point.z};
    if (!impl_->crowd->requestMoveTarget(a->index, static_cast<dtPolyRef>(ref), pos)) return false;
    a->hasDestination = true;
    a->destination = point;
    a->requested = destination;
    return true;
}

void NavCrowd::ResetPath(NavAgentId id) {
    Impl::Agent* a = impl_->Find(id);
    if (!a || a->index < 0) return;
    // Detour then wants zero velocity, and the acceleration limit turns that into braking rather
    // than an instant halt.
    impl_->crowd->resetMoveTarget(a->index);
    a->hasDestination = a->planned = false;
}

void NavCrowd::SetStopped(NavAgentId id, bool stopped) {
    // Nothing reaches Detour here; the next Update sees a frame speed of 0 through Refresh, or
    // Place does if the agent joins the mesh first.
    if (Impl::Agent* a = impl_->Find(id)) a->stopped = stopped;
}

bool NavCrowd::IsStopped(NavAgentId id) const {
    const Impl::Agent* a = impl_->Find(id);
    return a && a->stopped;
}

void NavCrowd::SetLowDetail(NavAgentId id, bool lowDetail) {
    if (Impl::Agent* a = impl_->Find(id)) a->lowDetail = lowDetail;
}

bool NavCrowd::IsLowDetail(NavAgentId id) const {
    const Impl::Agent* a = impl_->Find(id);
    return a && a->lowDetail;
}

NavAgentParams NavCrowd::Params(NavAgentId id) const {
    const Impl::Agent* a = impl_->Find(id);
    return a ? a->params : NavAgentParams{};
}

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
    Impl::Agent* a = impl_->Find(id);
    if (!a) return;
    a->params = params;
    // Pushed at once and without comparison, because Refresh notices only speed and avoidance
    // changes and would miss a new radius or height. Off the mesh, storing is enough: Place reads
    // the record later.
    if (a->index >= 0) {
        const float end = impl_->EndDistance(*a);
        impl_->ApplyParams(*a, impl_->FrameSpeed(*a, end), Impl::Avoids(*a, end));
    }
}

void NavCrowd::SetSpeed(NavAgentId id, float speed) {
    // For an unknown handle this yields defaults, which SetParams then discards. The other two
    // single-value setters work the same way.
    NavAgentParams p = Params(id);
    p.speed = speed;
    SetParams(id, p);
}

void NavCrowd::SetAcceleration(NavAgentId id, float acceleration) {
    NavAgentParams p = Params(id);
    // Affects braking twice: as Detour's limit on velocity change and in FrameSpeed's stopping
    // formula.
    p.acceleration = acceleration;
    SetParams(id, p);
}

void NavCrowd::SetStoppingDistance(NavAgentId id, float distance) {
    NavAgentParams p = Params(id);
    p.stoppingDistance = distance;
    SetParams(id, p);
}

bool NavCrowd::HasPath(NavAgentId id) const {
    const Impl::Agent* a = impl_->Find(id);
    // `planned` separates a first request, which has no path yet, from a new request made while
    // walking.
    if (!a || a->index < 0 || !a->hasDestination || !a->planned) return false;
    const unsigned char state = impl_->Detour(*a)->targetState;
    return state == DT_CROWDAGENT_TARGET_VALID || Planning(state);
}

bool NavCrowd::PathPending(NavAgentId id) const {
    const Impl::Agent* a = impl_->Find(id);
    // Does not look at `planned`, so during a change of destination this and HasPath can both be
    // true.
    return a && a->index >= 0 && a->hasDestination && Planning(impl_->Detour(*a)->targetState);
}

NavPathStatus NavCrowd::PathStatus(NavAgentId id) const {
    if (!HasPath(id)) return NavPathStatus::Invalid;
    const dtCrowdAgent* ag = impl_->Detour(*impl_->Find(id));
    // When the search cannot reach the target polygon, the corridor ends on another one and the
    // comparison fails. While planning is still going on, the answer is Partial too.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getLastPoly() == ag->targetRef)
        return NavPathStatus::Complete;
    return NavPathStatus::Partial;
}

Vector3 NavCrowd::Destination(NavAgentId id) const {
    const Impl::Agent* a = impl_->Find(id);
    if (!a) return Vector3::zero;
    return a->hasDestination ? a->destination : Position(id);
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
    const Impl::Agent* a = impl_->Find(id);
    if (!a || a->index < 0 || !a->hasDestination) return 0.0f;
    // Checked before the corridor is read, since without a planned path its length would say
    // nothing about the destination.
    if (!HasPath(id)) return Mathf::Infinity;
    const dtCrowdAgent* ag = impl_->Detour(*a);
    const dtPathCorridor& corridor = ag->corridor;
    float corners[kMaxCorners * 3];
    int count = 0;
    // Lays out the corners of the whole corridor, unlike EndDistance, which sees only the steering
    // corners. If that fails or gives none, the straight line to the corridor's target stands in.
    if (dtStatusFailed(impl_->crowd->getNavMeshQuery()->findStraightPath(
            corridor.getPos(), corridor.getTarget(), corridor.getPath(), corridor.getPathCount(), corners, nullptr,
            nullptr, &count, kMaxCorners)) ||
        count == 0)
        return dtVdist(ag->npos, corridor.getTarget());
    // The first corner is the corridor's start, so this leg is normally about 0. An agent at
    // (0,0,0) with corners there, at (3,0,0) and at (3,0,4) gets 0 + 3 + 4 = 7.
    float distance = dtVdist(ag->npos, corners);
    for (int i = 1; i < count; ++i) distance += dtVdist(&corners[(i - 1) * 3], &corners[i * 3]);
    return distance;
}

Vector3 NavCrowd::Position(NavAgentId id) const {
    const Impl::Agent* a = impl_->Find(id);
    if (!a) return Vector3::zero;
    return a->index >= 0 ? FromFloats(impl_->Detour(*a)->npos) : a->position;
}

Vector3 NavCrowd::Velocity(NavAgentId id) const {
    const Impl::Agent* a = impl_->Find(id);
    // The velocity after the acceleration limit, so it can lag behind DesiredVelocity.
    return a && a->index >= 0 ? FromFloats(impl_->Detour(*a)->vel) : Vector3::zero;
}

Vector3 NavCrowd::DesiredVelocity(NavAgentId id) const {
    const Impl::Agent* a = impl_->Find(id);
    return a && a->index >= 0 ? FromFloats(impl_->Detour(*a)->nvel) : Vector3::zero;
}

void NavCrowd::Update(float deltaTime) {
    Impl& m = *impl_;
    if (!m.crowd || !(deltaTime > 0.0f)) return;
    ++m.frame;
    m.resting.clear();
    for (Impl::Agent& a : m.agents) {
        if (a.used && a.index >= 0 && m.Refresh(a)) m.resting.push_back(a.index);
    }
    // A low-detail agent on its way (not on its last stretch, where it
    // brakes) steers on one Update in kLowDetailSteerEvery only: on the
    // others it goes on at its velocity and is left out of Detour's update
    // (neighbours, corners, avoidance, the move along the mesh), which puts
    // it back on the surface the next time. They all sit out the same
    // Updates, so that two of them always steer round each other together.
    // Detour skips inactive agents; they are active again before anything
    // else can look.
    for (int index : m.resting) m.crowd->getEditableAgent(index)->active = false;
    m.crowd->update(deltaTime, nullptr);
    for (int index : m.resting) {
        dtCrowdAgent* ag = m.crowd->getEditableAgent(index);
        ag->active = true;
        dtVmad(ag->npos, ag->npos, ag->vel, deltaTime);
    }
    for (Impl::Agent& a : m.agents) {
        if (!a.used || a.index < 0 || !a.hasDestination) continue;
        const unsigned char state = m.crowd->getAgent(a.index)->targetState;
        if (state == DT_CROWDAGENT_TARGET_VALID || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
            state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
            a.planned = true;
        else if (state == DT_CROWDAGENT_TARGET_FAILED)
            a.planned = false;
    }
}

}  // namespace fps
