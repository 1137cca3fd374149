/*
 * Runs the game loop and owns what lives in it. Frame turns a clock reading into scaled and
 * unscaled time, then drives systems, Start calls, fixed steps, updates, coroutines and delayed
 * calls in a fixed order, with destruction and scene switches last. Callbacks may create, stop or
 * destroy things while lists are being walked, so the code marks and queues first: Destroy sets
 * flags, stopping a running coroutine leaves a request, CancelInvoke sets a flag, and later sweeps
 * do the freeing. Awake and OnEnable funnel through AwakeAndEnable, whose per-component flags keep
 * a callback from being repeated. The counter nextSeq_ stamps both coroutine waits and delayed
 * calls to order them.
 */
#include "platform/engine/Engine.h"

#include <cassert>

#include "platform/engine/Debug.h"
#include "platform/engine/Transform.h"

namespace fps {

namespace {
Engine* g_current = nullptr;

// Frame times come from differences of a clock; their sum can land a hair
// short of a due time that is a whole number of frames away. A microsecond
// of slack keeps "after 0.5 s at 0.1 s a frame" in frame 5, not 6.
constexpr double kTimeSlack = 1e-6;

// Appends the subtree in pre-order, so a parent precedes its descendants; DestroyObjectNow walks
// the result backwards and depends on that. Callers work on this snapshot because their callbacks
// may change the hierarchy.
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectTree(c->gameObject(), out);
}
}  // namespace

Engine::Engine(Clock* clock) : clock_(clock) {
    if (!clock_) {
        ownedClock_ = std::make_unique<SteadyClock>();
        clock_ = ownedClock_.get();
    }
    // Starting from the clock's present reading makes the first frame measure time since
    // construction, not since the clock's own origin.
    lastRealtime_ = clock_->Now();
    time_.realtime = 0;
    MakeCurrent();
}

Engine::~Engine() {
    // The teardown callbacks below may use the static facades, which must reach this engine even
    // if another one is current.
    MakeCurrent();
    // Tear down everything, persistent objects included, with the usual calls.
    for (const auto& go : objects_) {
        // Only roots are marked, since marking covers the subtree. Marking just queues, so
        // objects_ does not change under this loop.
        if (!go->transform()->parent()) MarkForDestroy(go.get());
    }
    DestroyPending();
    for (auto& st : routines_) {
        if (!st->dead && st->root) st->root.destroy();
    }
    routines_.clear();
    // Dropped before the services are freed, so the frame list holds no pointer to a destroyed
    // service.
    systems_.clear();
    // Services go last, newest first: later ones may use earlier ones.
    while (!ownedSystems_.empty()) ownedSystems_.pop_back();
    // An engine that was current earlier is not restored: Current() gives null until another
    // engine calls MakeCurrent, which its Frame also does.
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }
void Engine::MakeCurrent() { g_current = this; }

// ---------------------------------------------------------------- systems

void Engine::AddSystem(EngineSystem* system) {
    // Adding a system twice has no effect, so it gets one call per hook. Systems are called in the
    // order they were added.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(int index, std::string name, SceneBuilder builder) {
    for (auto& s : scenes_) {
        // Registering an index again replaces its name and builder in place, which keeps one entry
        // per index.
        if (s.index == index) {
            s.name = std::move(name);
            s.builder = std::move(builder);
            return;
        }
    }
    scenes_.push_back({index, std::move(name), std::move(builder)});
}

std::string Engine::sceneName(int index) const {
    for (const auto& s : scenes_) {
        if (s.index == index) return s.name;
    }
    return {};
}

void Engine::LoadScene(int index) {
    bool known = std::any_of(scenes_.begin(), scenes_.end(), [&](const Scene& s) { return s.index == index; });
    if (!known) {
        Debug::LogError("Scene with build index " + std::to_string(index) +
                        " couldn't be loaded because it has not been added to the build settings");
        return;
    }
    // Only a request: the last valid call before the switch wins, and a rejected index leaves an
    // earlier request standing.
    pendingScene_ = index;
}

void Engine::LoadSceneNow(int index) {
    LoadScene(index);
    if (pendingScene_ >= 0) {
        int i = pendingScene_;
        // Cleared before the switch so that a LoadScene made by a callback during it survives as a
        // new request.
        pendingScene_ = -1;
        SwitchScene(i);
    }
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The whole tree from the root is retagged because SwitchScene looks at the root's tag alone.
    // The tag -1 means the object belongs to no scene and is kept.
    GameObject* root = go->transform()->root()->gameObject();
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* g : tree) g->scene_ = -1;
}

// The order matters: systems hear of the unload while the old objects still exist, the old objects
// and their routines go, then the builder runs inside a build so that its components wake
// together, and systems hear of the load last.
void Engine::SwitchScene(int index) {
    for (EngineSystem* s : systems_) s->OnSceneUnloading(activeScene_);
    for (const auto& go : objects_) {
        if (go->scene_ != -1 && !go->transform()->parent()) MarkForDestroy(go.get());
    }
    DestroyPending();
    SweepRoutines();

    // Set before the builder runs, because CreateObject stamps new objects with this index.
    activeScene_ = index;
    ++sceneLoads_;
    time_.levelLoadTime = time_.time;
    const Scene* scene = nullptr;
    for (const auto& s : scenes_) {
        if (s.index == index) scene = &s;
    }
    BeginBuild();
    if (scene && scene->builder) scene->builder();
    EndBuild();
    for (EngineSystem* s : systems_) s->OnSceneLoaded(index);
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name), this));
    GameObject* raw = go.get();
    // Until the first scene switch activeScene_ is -1, so objects created before then carry the
    // persistent tag and survive scene loads.
    raw->scene_ = activeScene_;
    objects_.push_back(std::move(go));
    raw->transform_ = raw->AddComponent<Transform>();
    if (parent) {
        raw->transform_->SetParent(parent, false);
        // A child takes its parent's tag, so one created under a persistent object stays
        // persistent even if it is later detached and becomes a root.
        raw->scene_ = parent->gameObject()->scene_;
    }
    return raw;
}

// Objects are searched in creation order, so the oldest active one wins when several share a name;
// inactive objects are passed over.
GameObject* Engine::FindByName(std::string_view name) const {
    for (const auto& go : objects_) {
        if (go->name() == name && go->activeInHierarchy()) return go.get();
    }
    return nullptr;
}

int Engine::componentCount() const {
    int n = 0;
    for (const auto& go : objects_) n += static_cast<int>(go->components().size());
    return n;
}

void Engine::BeginBuild() { buildStack_.emplace_back(); }

void Engine::EndBuild() {
    assert(!buildStack_.empty());
    // The batch is taken off the stack before any callback runs. A component added from an Awake
    // then joins the enclosing build if there is one, or wakes at once.
    std::vector<Component*> batch = std::move(buildStack_.back());
    buildStack_.pop_back();
    // All flags are cleared before the first Awake, so an Awake that activates another object of
    // the batch can wake its components early. AwakeAndEnable then does nothing more for them when
    // the loop reaches them.
    for (Component* c : batch) c->pendingBuild_ = false;
    // Awake and OnEnable per component in the order they were added; a
    // component whose object is inactive waits for its first activation.
    for (Component* c : batch) {
        if (c->destroyed_) continue;
        if (c->gameObject()->activeInHierarchy()) AwakeAndEnable(c);
    }
}

// A behaviour enters the start list and every pass list at once, even while inactive or still
// being built; RunStarts and RunPass check its state each time. RunPass later drops it from passes
// it has no call for.
void Engine::OnComponentAdded(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->createdFrame_ = time_.frameCount;
        pendingStart_.emplace_back(b);
        for (auto& list : passes_) list.emplace_back(b);
    }
    if (!buildStack_.empty()) {
        c->pendingBuild_ = true;
        buildStack_.back().push_back(c);
        return;
    }
    if (c->gameObject()->activeInHierarchy()) AwakeAndEnable(c);
}

void Engine::AwakeAndEnable(Component* c) {
    if (!c->awoken_) {
        // Set before the call, so an Awake that leads back here, for example by toggling its
        // object, does not run twice.
        c->awoken_ = true;
        c->Awake();
    }
    // Awake may have destroyed the component or deactivated its object; OnEnable must then wait or
    // not come at all.
    if (c->destroyed_ || !c->gameObject()->activeInHierarchy()) return;
    bool enabled = !c->isBehaviour() || static_cast<Behaviour*>(c)->enabled();
    if (enabled && !c->enableCalled_) {
        // Records that an OnDisable is owed. Deactivation and destruction call OnDisable only
        // while this is set, which keeps the two callbacks paired.
        c->enableCalled_ = true;
        c->OnEnable();
    }
}

void Engine::Activate(GameObject* go) {
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (GameObject* g : tree) {
        if (!g->activeInHierarchy()) continue;
        // Indexed, with the size read each time, because a callback may add components to this
        // object and reallocate the vector.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->pendingBuild_ || c->destroyed_) continue;
            AwakeAndEnable(c);
            if (!g->activeInHierarchy()) break;  // a callback deactivated it again
        }
    }
}

void Engine::Deactivate(GameObject* go) {
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            // Routines are ended here, not paused: activating the object again does not bring them
            // back.
            if (auto* b = dynamic_cast<Behaviour*>(c)) StopAllRoutines(b);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    }
}

void Engine::Destroy(Object* obj, float delay) {
    if (!obj || !obj->alive()) return;
    if (delay > 0) {
        // The due time is in scaled game time, so a delay of 2 asked for at time 3 falls due at 5
        // and does not advance while timeScale is 0. The Ref lets the entry be dropped if the
        // target goes earlier.
        delayedDestroys_.push_back({Ref<Object>(obj), time_.time + delay});
        return;
    }
    MarkForDestroy(obj);
}

void Engine::MarkForDestroy(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (go->destroyPending_) return;
        std::vector<GameObject*> tree;
        CollectTree(go, tree);
        // The whole subtree is flagged so that the passes skip it for the rest of the frame, but
        // only its top is queued. Destroying a descendant afterwards returns early above.
        for (GameObject* g : tree) g->destroyPending_ = true;
        destroyQueue_.push_back(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (c->destroyPending_) return;
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("Can't destroy Transform component of '" + c->name() +
                            "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
            return;
        }
        c->destroyPending_ = true;
        destroyQueue_.push_back(c);
    }
}

void Engine::DestroyPending() {
    // Delayed entries that have come due join the queue first, so they go in the same round as
    // this frame's direct calls.
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->target) {
            it = delayedDestroys_.erase(it);
        } else if (it->due <= time_.time + kTimeSlack) {
            MarkForDestroy(it->target.get());
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // OnDisable/OnDestroy may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        std::vector<Object*> queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        // Wrapped in Refs before anything is destroyed, because an earlier entry may free a later
        // one, such as a child queued before its parent. Targets marked by callbacks land in the
        // emptied destroyQueue_ for the next round.
        std::vector<Ref<Object>> refs(queue.begin(), queue.end());
        for (auto& r : refs) {
            Object* o = r.get();
            if (!o) continue;  // went with an ancestor already
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyObjectNow(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(c);
            }
        }
    }
    // Done once after all rounds, so the start and pass lists are scanned a single time however
    // many behaviours went.
    if (behavioursDirty_) {
        PurgeDestroyedBehaviours();
        behavioursDirty_ = false;
    }
}

void Engine::PurgeDestroyedBehaviours() {
    const auto dead = [](const Ref<Behaviour>& r) { return !r; };
    std::erase_if(pendingStart_, dead);
    for (auto& list : passes_) std::erase_if(list, dead);
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    if (auto* b = dynamic_cast<Behaviour*>(c)) StopAllRoutines(b);
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
    // A component that never woke, for example on an object that was never active, gets no
    // OnDestroy.
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    GameObject* go = c->gameObject();
    if (c->isBehaviour()) behavioursDirty_ = true;
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        if (it->get() == c) {
            // Removes the owning entry, so `c` must not be used after this.
            comps.erase(it);
            break;
        }
    }
}

void Engine::DestroyObjectNow(GameObject* go) {
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    std::vector<Ref<Component>> comps;
    for (GameObject* g : tree) {
        for (auto& c : g->components_) comps.emplace_back(c.get());
    }
    // OnDisable runs across the whole subtree before the first OnDestroy, so an OnDestroy finds
    // its siblings and children disabled but not yet freed.
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c)) StopAllRoutines(b);
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    }
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c || c->destroyed_) continue;
        if (c->awoken_) c->OnDestroy();
        c->destroyed_ = true;
    }
    // A routine started from OnDisable/OnDestroy must not outlive its owner.
    for (auto& r : comps) {
        if (auto* b = dynamic_cast<Behaviour*>(r.get())) StopAllRoutines(b);
    }
    // The parent outlives this subtree, so its child list must let go of the transform before it
    // is freed.
    if (Transform* parent = go->transform()->parent()) {
        auto& sib = parent->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), go->transform()), sib.end());
        go->transform()->parent_ = nullptr;
    }
    behavioursDirty_ = true;
    // Take the tree out of the object list in one pass (not one search per
    // object: a scene's teardown destroys thousands), then free it children
    // first so no transform points at a freed parent.
    for (GameObject* g : tree) g->freeing_ = true;
    std::vector<GameObject*> owned;
    owned.reserve(tree.size());
    // Ownership passes from objects_ to raw pointers here, leaving null entries for the erase
    // below. Sorting then allows a binary search for each tree entry, and the reversed pre-order
    // frees A, B, C (each the parent of the next) as C, B, A.
    for (auto& p : objects_)
        if (p->freeing_) owned.push_back(p.release());
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return !p; });
    std::sort(owned.begin(), owned.end());
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        if (std::binary_search(owned.begin(), owned.end(), *it)) delete *it;
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Behaviour* owner, std::string name, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner->gameObject()->activeInHierarchy() || owner->destroyed_) {
        Debug::LogError("Coroutine couldn't be started because the the game object '" + owner->name() +
                        "' is inactive!");
        return {};
    }
    auto st = std::make_unique<RoutineState>();
    st->engine = this;
    st->owner = owner;
    st->name = std::move(name);
    st->id = ++nextRoutineId_;
    st->root = routine.release();
    // Links the coroutine back to its state, which the wait hooks need in order to record a
    // suspension.
    st->root.promise().root = st.get();
    st->current = st->root;
    RoutineState* raw = st.get();
    // Stored before the first resume, so a stop call made from inside the routine can find it.
    routines_.push_back(std::move(st));
    RoutineHandle h{raw->id};
    // The body runs immediately, up to its first wait or its end. It may have finished by the time
    // the handle is returned; the state itself stays until SweepRoutines.
    Resume(raw);
    return h;
}

void Engine::Suspend(RoutineState* st, std::coroutine_handle<> h, WaitKind kind, double seconds) {
    // The suspended coroutine, which may be a nested one and not the root, is the one to resume.
    st->current = h;
    st->kind = kind;
    st->seq = ++nextSeq_;
    st->waitFrame = time_.frameCount;
    // Game-time waits stop while timeScale is 0. Real-time waits ignore the scale but use
    // unscaledTime, which grows by the capped frame time. At time 2.0 a wait of 0.5 is due at 2.5.
    if (kind == WaitKind::GameTime) {
        st->due = time_.time + seconds;
    } else if (kind == WaitKind::RealTime) {
        st->due = time_.unscaledTime + seconds;
    }
}

void Engine::SuspendUntil(RoutineState* st, std::coroutine_handle<> h, std::function<bool()> pred) {
    Suspend(st, h, WaitKind::Until, 0);
    st->until = std::move(pred);
}

void Engine::Resume(RoutineState* st) {
    if (st->dead) return;
    st->kind = WaitKind::None;
    // Marks the coroutine as being on the call stack. If it stops itself, Finish sees a count of 1
    // and only records the request; the frame is destroyed below once control has come back out of
    // it.
    ++st->running;
    st->current.resume();
    --st->running;
    if (st->running == 0 && (st->done || st->stopRequested)) Finish(st);
}

void Engine::Finish(RoutineState* st) {
    if (st->dead) return;
    if (st->running > 0) {
        st->stopRequested = true;
        return;
    }
    st->dead = true;
    st->kind = WaitKind::None;
    // The handle is taken out and the state marked dead before the destroy, because destroying the
    // frame runs its locals' destructors, which may call back into the engine.
    Routine::Handle root = std::exchange(st->root, {});
    if (root) root.destroy();
}

void Engine::StopRoutine(RoutineHandle h) {
    if (!h) return;
    for (auto& st : routines_) {
        if (st->id == h.id) Finish(st.get());
    }
}

void Engine::StopRoutines(const Behaviour* owner, std::string_view name) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineState* st = routines_[i].get();
        if (st->owner == owner && !st->dead && st->name == name) Finish(st);
    }
}

void Engine::StopAllRoutines(const Behaviour* owner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineState* st = routines_[i].get();
        if (st->owner == owner && !st->dead) Finish(st);
    }
}

int Engine::RunningRoutineCount(const Behaviour* owner) const {
    int n = 0;
    for (const auto& st : routines_) {
        // A routine that was told to stop but is still unwinding to its next wait counts as ended.
        if (st->owner == owner && !st->dead && !st->stopRequested) ++n;
    }
    return n;
}

int Engine::routineCount() const {
    int n = 0;
    for (const auto& st : routines_) {
        if (!st->dead && !st->stopRequested) ++n;
    }
    return n;
}

void Engine::SweepRoutines() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& st) { return st->dead; }),
                    routines_.end());
}

// Works in two steps: collect what is due, then resume in the order the waits were made. A routine
// that waits again while this runs is not picked up twice. The raw pointers hold because finished
// states are only marked dead here and are freed by a later sweep.
void Engine::ResumeDue(bool endOfFrame) {
    dueScratch_.clear();
    for (auto& p : routines_) {
        RoutineState* st = p.get();
        if (st->dead || st->running) continue;
        bool due = false;
        switch (st->kind) {
            // A wait made in frame 5 has waitFrame 5, so it first passes in frame 6. Timed waits
            // have no such check: a wait of 0 seconds made in Update resumes later in the same
            // frame.
            case WaitKind::NextFrame: due = !endOfFrame && st->waitFrame < time_.frameCount; break;
            case WaitKind::GameTime: due = !endOfFrame && time_.time + kTimeSlack >= st->due; break;
            case WaitKind::RealTime: due = !endOfFrame && time_.unscaledTime + kTimeSlack >= st->due; break;
            case WaitKind::Until: due = !endOfFrame && st->waitFrame < time_.frameCount; break;
            case WaitKind::EndOfFrame: due = endOfFrame; break;
            default: break;
        }
        if (due) dueScratch_.push_back(st);
    }
    std::sort(dueScratch_.begin(), dueScratch_.end(),
              [](const RoutineState* a, const RoutineState* b) { return a->seq < b->seq; });
    for (size_t i = 0; i < dueScratch_.size(); ++i) {
        RoutineState* st = dueScratch_[i];
        // A routine resumed earlier in this loop may have stopped this one.
        if (st->dead || st->running) continue;
        if (st->kind == WaitKind::Until) {
            // A copy, so the callable outlives its own call even if it leads to the state being
            // changed. While it yields false the wait keeps its place in the order and is asked
            // again next frame.
            auto pred = st->until;
            if (!pred || !pred()) continue;
            st->until = nullptr;
        }
        Resume(st);
    }
}

// ---------------------------------------------------------------- delayed calls

void Engine::AddInvoke(Behaviour* target, std::string name, float delay, float repeatRate) {
    // Zero means no repeat; RunInvokes repeats only for values above zero. A negative delay counts
    // as 0.
    if (repeatRate == 0) repeatRate = -1;
    invokes_.push_back({Ref<Behaviour>(target), std::move(name), time_.time + std::max(0.0f, delay), repeatRate,
                        ++nextSeq_});
}

void Engine::CancelInvoke(const Behaviour* target, std::string_view name) {
    for (auto& inv : invokes_) {
        // Flagged and not erased, so that a call already collected by RunInvokes is skipped when
        // its turn comes; RunInvokes removes the entry at its end.
        if (inv.target.get() == target && (name.empty() || inv.name == name)) inv.cancelled = true;
    }
}

bool Engine::IsInvoking(const Behaviour* target, std::string_view name) const {
    for (const auto& inv : invokes_) {
        if (!inv.cancelled && inv.target.get() == target && (name.empty() || inv.name == name)) return true;
    }
    return false;
}

int Engine::pendingInvokeCount() const {
    int n = 0;
    for (const auto& inv : invokes_) {
        if (!inv.cancelled && inv.target) ++n;
    }
    return n;
}

void Engine::RunInvokes() {
    // Collect what is due now, by the order the calls were made; calls made
    // while running these wait for their own time (at the earliest, later in
    // this pass is never reached: the list is fixed first).
    std::vector<std::pair<std::uint64_t, size_t>> due;
    for (size_t i = 0; i < invokes_.size(); ++i) {
        const auto& inv = invokes_[i];
        if (!inv.cancelled && inv.target && time_.time + kTimeSlack >= inv.due) due.emplace_back(inv.seq, i);
    }
    if (!due.empty()) {
        std::sort(due.begin(), due.end());
        std::vector<std::uint64_t> seqs;
        for (auto& d : due) seqs.push_back(d.first);
        for (std::uint64_t seq : seqs) {
            // Looked up again by number for each call, since a called method may add entries and
            // move the vector's storage. Target and name are copied out below for the same reason.
            auto it = std::find_if(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) { return e.seq == seq; });
            if (it == invokes_.end() || it->cancelled || !it->target) continue;
            Behaviour* target = it->target.get();
            std::string name = it->name;
            if (it->repeat > 0) {
                // Counted from the old due time, so lateness does not add up: with a repeat of
                // 0.5, a call due at 1.0 but run at 1.07 is next due at 1.5. The new number is not
                // in `seqs`, so an entry runs at most once per frame.
                it->due += it->repeat;
                it->seq = ++nextSeq_;
            } else {
                // Spent before the call, so IsInvoking does not count it during its own method,
                // and invoking again from there adds a fresh entry.
                it->cancelled = true;
            }
            if (!target->CallOperation(name)) {
                Debug::LogError("Trying to Invoke method: " + target->name() + "." + name + " couldn't be called.");
            }
        }
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const InvokeEntry& e) { return e.cancelled || !e.target; }),
                   invokes_.end());
}

// ---------------------------------------------------------------- the frame

bool Engine::Runs(const Behaviour* b) {
    if (b->destroyed_ || b->destroyPending_ || !b->awoken_ || b->pendingBuild_) return false;
    const GameObject* go = b->gameObject();
    return !go->destroyPending_ && go->activeInHierarchy();
}

template <class F>
void Engine::RunPass(Pass pass, F&& call) {
    auto& list = passes_[pass];
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << pass);
    // Behaviours added during the pass are appended beyond `count`: they wait
    // for the next pass. Nothing is freed before the frame's end, so every
    // entry up to `count` stays valid.
    const size_t count = list.size();
    bool dropped = false;
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i].get();
        if (!b || !Runs(b) || !b->started_ || !b->enabled_) continue;
        call(b);
        // The bit is set once the behaviour turns out to have no call of its own for this pass.
        // Erasing waits until the loop ends because it would shift the indices.
        if (b->lacks_ & bit) dropped = true;
    }
    if (dropped) {
        std::erase_if(list, [bit](const Ref<Behaviour>& r) {
            const Behaviour* b = r.get();
            return !b || (b->lacks_ & bit);
        });
    }
}

// Calls Start where it is due and packs the waiting entries to the front. With A ready, B disabled
// and C ready, B moves to slot 0, `kept` is 1, and slots 1 and 2 are erased.
void Engine::RunStarts() {
    const size_t count = pendingStart_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = pendingStart_[i].get();
        if (!b || b->started_) continue;
        // A behaviour added during the current frame waits until the next one; one added by a
        // scene load at the end of frame 5 can start in frame 6.
        if (!Runs(b) || !b->enabled_ || b->createdFrame_ >= time_.frameCount) {
            if (kept != i) pendingStart_[kept] = std::move(pendingStart_[i]);
            ++kept;
            continue;
        }
        b->started_ = true;
        b->Start();
    }
    // Behaviours added by a Start were appended after `count`; they stay.
    pendingStart_.erase(pendingStart_.begin() + static_cast<std::ptrdiff_t>(kept),
                        pendingStart_.begin() + static_cast<std::ptrdiff_t>(count));
}

void Engine::RunFixed() {
    if (time_.timeScale <= 0) return;
    // The remainder carries over. With a step of 0.02 and a frame of 0.05 from an empty
    // accumulator, two steps run and 0.01 is left for the next frame.
    fixedAccumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // Guard against float residue leaving a step one epsilon short.
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        RunPass(kFixedPass, [](Behaviour* b) { b->FixedUpdate(); });
        // Systems step after all FixedUpdate calls of the same step, so they see what those calls
        // changed.
        for (EngineSystem* s : systems_) s->OnFixedStep(static_cast<float>(step));
        time_.inFixedStep = false;
    }
}

void Engine::Frame() {
    MakeCurrent();
    double now = clock_->Now();
    // A clock that steps backwards gives a frame of length zero, not negative time.
    double real = std::max(0.0, now - lastRealtime_);
    lastRealtime_ = now;
    time_.realtime = now;
    // The cap keeps a long stall from turning into one huge delta and a burst of fixed steps. Both
    // time_.time and unscaledTime therefore fall behind the clock after a stall, while realtime
    // does not.
    double capped = std::min(real, static_cast<double>(time_.maximumDeltaTime));
    ++time_.frameCount;
    time_.unscaledDeltaTime = static_cast<float>(capped);
    time_.unscaledTime += capped;
    time_.deltaTime = static_cast<float>(capped * time_.timeScale);
    time_.time += capped * time_.timeScale;
    if (firstFrame_) {
        time_.smoothDeltaTime = time_.deltaTime;
        firstFrame_ = false;
    } else {
        // Moves a fifth of the way to the new value each frame: from 0.020 with a delta of 0.030
        // it becomes 0.022. The first frame seeds it, avoiding a slow climb from zero.
        time_.smoothDeltaTime += (time_.deltaTime - time_.smoothDeltaTime) * 0.2f;
    }

    for (EngineSystem* s : systems_) s->OnBeginFrame();                  // 1
    RunStarts();                                                          // 2
    RunFixed();
    RunStarts();                                                          // 3
    RunPass(kUpdatePass, [](Behaviour* b) { b->Update(); });
    // Due routines all run before due delayed calls; the order of waits applies within each group,
    // not across the two.
    ResumeDue(false);                                                     // 4
    RunInvokes();
    for (EngineSystem* s : systems_) s->OnAfterUpdate();                 // 5
    RunPass(kLatePass, [](Behaviour* b) { b->LateUpdate(); });           // 6
    for (EngineSystem* s : systems_) s->OnRender();                      // 7
    for (EngineSystem* s : systems_) s->OnBeginGUI();
    RunPass(kGuiPass, [](Behaviour* b) { b->OnGUI(); });
    for (EngineSystem* s : systems_) s->OnEndGUI();
    ResumeDue(true);                                                      // 8
    for (EngineSystem* s : systems_) s->OnEndFrame();
    DestroyPending();                                                     // 9
    // After destruction, so the states of routines that it stopped are freed in the same frame.
    SweepRoutines();
    if (pendingScene_ >= 0) {
        int i = pendingScene_;
        pendingScene_ = -1;
        SwitchScene(i);
    }
}

// ---------------------------------------------------------------- facades

void Destroy(Object* obj, float delay) {
    // Does nothing when no engine is current, for example after the last one was destroyed.
    if (Engine* e = Engine::Current()) e->Destroy(obj, delay);
}

void DontDestroyOnLoad(GameObject* go) {
    if (Engine* e = Engine::Current()) e->DontDestroyOnLoad(go);
}

void SceneManager::LoadScene(int index) {
    if (Engine* e = Engine::Current()) e->LoadScene(index);
}

int SceneManager::activeSceneIndex() {
    Engine* e = Engine::Current();
    // -1 stands both for no current engine and for an engine that has not loaded a scene yet.
    return e ? e->activeSceneIndex() : -1;
}

std::string SceneManager::activeSceneName() {
    Engine* e = Engine::Current();
    return e ? e->sceneName(e->activeSceneIndex()) : std::string();
}

}  // namespace fps
