#pragma once
/// The engine: owns every object, runs the frame, keeps time, routines,
/// delayed calls and scenes.
///
/// One frame, in this order:
///  1. Systems: BeginFrame (input is read).
///  2. Start for components that have not started; then FixedUpdate n times,
///     n = whole fixedDeltaTime steps in the accumulated scaled time (0 while
///     timeScale is 0), each followed by the systems' FixedStep (physics).
///  3. Start for components enabled since step 2, then Update.
///  4. Routines waiting for the next frame, game time, real time or a
///     predicate resume; then delayed calls whose time has come run. Several
///     due in one frame run in the order their waits were made.
///  5. Systems: AfterUpdate (animation, navigation agents).
///  6. LateUpdate.
///  7. Systems: Render; then the GUI pass: systems BeginGUI, OnGUI of every
///     component, systems EndGUI.
///  8. Routines waiting for the end of the frame resume; systems EndFrame.
///  9. Deferred destruction (Destroy, Destroy with a delay that has come),
///     then a pending scene switch.
///
/// Every pass iterates the component list as it was when the pass began and
/// skips components that were disabled, deactivated or marked for
/// destruction during the pass.
/// Budget: a frame allocates nothing once the object set is stable. Each pass
/// walks only the behaviours that have its call (one that has none is dropped
/// from the pass the first time the empty default runs), Start looks only at
/// behaviours that have not started, and active-in-hierarchy is cached on
/// each object, so a frame's cost grows neither with hierarchy depth nor
/// with behaviours that only wait.

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace fps {

/// A platform service that takes part in the frame (physics, navigation,
/// animation, audio, rendering, input, GUI).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnBeginFrame() {}
    /// After each FixedUpdate pass; `dt` is the fixed step in game time.
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnAfterUpdate() {}
    virtual void OnRender() {}
    virtual void OnBeginGUI() {}
    virtual void OnEndGUI() {}
    virtual void OnEndFrame() {}
    /// Before the objects of the outgoing scene are destroyed.
    virtual void OnSceneUnloading(int /*sceneIndex*/) {}
    /// After the new scene was built and its objects got Awake/OnEnable.
    virtual void OnSceneLoaded(int /*sceneIndex*/) {}
};

struct RoutineState {
    Engine* engine = nullptr;
    Behaviour* owner = nullptr;
    std::string name;
    std::uint64_t id = 0;
    Routine::Handle root;
    std::coroutine_handle<> current;
    WaitKind kind = WaitKind::None;
    double due = 0;
    std::uint64_t waitFrame = 0;
    std::uint64_t seq = 0;
    std::function<bool()> until;
    int running = 0;
    bool done = false;
    bool stopRequested = false;
    bool dead = false;
};

class Engine {
public:
    /// The per-frame passes that keep a list of their own behaviours.
    enum Pass : std::uint8_t { kFixedPass, kUpdatePass, kLatePass, kGuiPass, kPassCount };

    /// Uses `clock` for real time (not owned); a steady wall clock when null.
    /// The new engine becomes the current one.
    explicit Engine(Clock* clock = nullptr);
    /// Destroys every object (OnDisable, OnDestroy) and every routine.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine that static facades (Time, Destroy, FindObjectOfType...) use.
    static Engine* Current();
    void MakeCurrent();

    // ---- Frame ----
    /// Runs one frame, reading real time from the clock.
    void Frame();
    std::uint64_t frameCount() const { return time_.frameCount; }
    TimeState& time() { return time_; }
    Clock& clock() { return *clock_; }

    // ---- Systems ----
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    /// The engine's own instance of a service (physics, navigation, audio...),
    /// made on first use, taking part in the frame, and destroyed after every
    /// object when the engine goes.
    template <class T>
    T& Service() {
        for (auto& s : ownedSystems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        }
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        ownedSystems_.push_back(std::move(owned));
        AddSystem(&ref);
        return ref;
    }
    /// The service if it was made already, else null.
    template <class T>
    T* FindService() const {
        for (auto& s : ownedSystems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }

    // ---- Scenes ----
    using SceneBuilder = std::function<void()>;
    void RegisterScene(int index, std::string name, SceneBuilder builder);
    /// Replaces all loaded scenes at the end of the current frame.
    void LoadScene(int index);
    /// Replaces all loaded scenes now (start-up and tests; never inside a frame pass).
    void LoadSceneNow(int index);
    int activeSceneIndex() const { return activeScene_; }
    std::string sceneName(int index) const;
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    bool scenePending() const { return pendingScene_ >= 0; }
    /// Keeps the object's root across scene loads.
    void DontDestroyOnLoad(GameObject* go);
    /// Number of scene loads done.
    int sceneLoads() const { return sceneLoads_; }

    // ---- Objects ----
    GameObject* CreateObject(std::string name, Transform* parent);
    /// Deferred to the end of the frame, or `delay` seconds of game time later.
    void Destroy(Object* obj, float delay = 0);
    /// Builds a group of objects: components added meanwhile get Awake and
    /// OnEnable together when the outermost EndBuild runs (so their Awake can
    /// find each other). Nested builds flush their own components.
    void BeginBuild();
    void EndBuild();
    bool building() const { return !buildStack_.empty(); }

    template <class T>
    T* FindObjectOfType() const {
        for (const auto& go : objects_) {
            if (!go->activeInHierarchy()) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& go : objects_) {
            if (!go->activeInHierarchy()) continue;
            for (T* t : go->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    GameObject* FindByName(std::string_view name) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    int objectCount() const { return static_cast<int>(objects_.size()); }
    int componentCount() const;

    // ---- Routines and delayed calls (used by Behaviour) ----
    RoutineHandle StartRoutine(Behaviour* owner, std::string name, Routine routine);
    void StopRoutine(RoutineHandle h);
    void StopRoutines(const Behaviour* owner, std::string_view name);
    void StopAllRoutines(const Behaviour* owner);
    int RunningRoutineCount(const Behaviour* owner) const;
    /// Every routine that has not ended.
    int routineCount() const;
    void AddInvoke(Behaviour* target, std::string name, float delay, float repeatRate);
    void CancelInvoke(const Behaviour* target, std::string_view name);  // empty name: all
    bool IsInvoking(const Behaviour* target, std::string_view name) const;
    int pendingInvokeCount() const;

    // Internal hooks for the routine awaiters.
    void Suspend(RoutineState* st, std::coroutine_handle<> h, WaitKind kind, double seconds);
    void SuspendUntil(RoutineState* st, std::coroutine_handle<> h, std::function<bool()> pred);

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;

    struct Scene {
        int index;
        std::string name;
        SceneBuilder builder;
    };
    struct InvokeEntry {
        Ref<Behaviour> target;
        std::string name;
        double due;
        float repeat;
        std::uint64_t seq;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        Ref<Object> target;
        double due;
    };

    // Lifecycle plumbing.
    void OnComponentAdded(Component* c);
    void Activate(GameObject* go);    // the subtree became active in the hierarchy
    void Deactivate(GameObject* go);  // the subtree stopped being active in the hierarchy
    void AwakeAndEnable(Component* c);
    void MarkForDestroy(Object* obj);
    void DestroyPending();
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void SwitchScene(int index);

    void RunStarts();
    void RunFixed();
    void ResumeDue(bool endOfFrame);
    void RunInvokes();
    void Resume(RoutineState* st);
    void Finish(RoutineState* st);
    void SweepRoutines();
    /// Whether `b` takes part in this frame's passes (awake, built, active,
    /// neither destroyed nor about to be).
    static bool Runs(const Behaviour* b);
    /// Calls `call` on every started, enabled behaviour of the pass's list.
    template <class F>
    void RunPass(Pass pass, F&& call);
    void PurgeDestroyedBehaviours();

    Clock* clock_;
    std::unique_ptr<Clock> ownedClock_;
    TimeState time_;
    double lastRealtime_ = 0;
    double fixedAccumulator_ = 0;
    bool firstFrame_ = true;

    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    std::vector<Scene> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    int sceneLoads_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Behaviours in the order they were added: those not started yet, and
    // per pass those that may have its call. Refs, so a destroyed one is
    // recognised when the lists are purged after deferred destruction.
    std::vector<Ref<Behaviour>> pendingStart_;
    std::array<std::vector<Ref<Behaviour>>, kPassCount> passes_;
    std::vector<Object*> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::vector<Component*>> buildStack_;
    bool behavioursDirty_ = false;

    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::vector<RoutineState*> dueScratch_;
    std::uint64_t nextRoutineId_ = 0;
    std::uint64_t nextSeq_ = 0;
    std::vector<InvokeEntry> invokes_;
    std::vector<InvokeEntry*> invokeScratch_;
};

// ---- Static facades over the current engine ----

/// Destroys an object or component at the end of the frame (or after `delay` seconds of game time).
void Destroy(Object* obj, float delay = 0);
inline void Destroy(Component* c, float delay = 0) { Destroy(static_cast<Object*>(c), delay); }
void DontDestroyOnLoad(GameObject* go);

template <class T>
T* FindObjectOfType() {
    Engine* e = Engine::Current();
    return e ? e->FindObjectOfType<T>() : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    Engine* e = Engine::Current();
    return e ? e->FindObjectsOfType<T>() : std::vector<T*>{};
}

struct SceneManager {
    static void LoadScene(int index);
    static int activeSceneIndex();
    static std::string activeSceneName();
};

}  // namespace fps
