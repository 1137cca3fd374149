// The order of lifecycle calls: scene load, the frame, instantiation during a
// frame, deactivation, destruction and scene switches.

#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// The journal must outlive the engine, whose teardown still writes to it.
struct JournalHolder {
    Journal journal;
};

// JournalHolder comes first because bases are destroyed in reverse order: the engine goes down
// while the journal still exists. A journal that was a member of this class would be destroyed
// before either base.
class Lifecycle : public JournalHolder, public EngineFixture {
protected:
    // Deactivates the object before adding the component. In the other order, a component added
    // outside a scene build would already have been awoken.
    Recorder* Add(const char* name, Transform* parent = nullptr, bool active = true) {
        GameObject* go = GameObject::Create(name, parent);
        if (!active) go->SetActive(false);
        return go->AddComponent<Recorder>(&journal);
    }
    // Scene 0 has A and B active and C as an inactive child of B; scene 1 has D. The pointers a, b
    // and c are set when the builder runs, so they can be used only after the load.
    void LoadTwoObjectScene() {
        engine.RegisterScene(0, "First", [this] {
            a = Add("A");
            b = Add("B");
            c = Add("C", b->transform(), false);
        });
        engine.RegisterScene(1, "Second", [this] { Add("D"); });
        engine.LoadSceneNow(0);
    }
    Recorder* a = nullptr;
    Recorder* b = nullptr;
    Recorder* c = nullptr;
};

TEST_F(Lifecycle, SceneLoadAwakesActiveObjectsOnlyAfterTheWholeSceneExists) {
    bool sawB = false;
    engine.RegisterScene(0, "First", [&] {
        Recorder* first = Add("A");
        // A is created before B, so Find can see B here only if Awake is held back until the
        // builder has returned.
        first->onAwake = [&](Recorder&) { sawB = GameObject::Find("B") != nullptr; };
        Add("B");
        Add("C", nullptr, false);
    });
    engine.LoadSceneNow(0);
    EXPECT_TRUE(sawB) << "Awake ran before the rest of the scene was built";
    // Awake and OnEnable come as a pair for each object, not as two passes over the scene. The
    // inactive C gets neither.
    EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
}

TEST_F(Lifecycle, FirstFrameStartsThenRunsThePassesInOrder) {
    LoadTwoObjectScene();
    journal.clear();
    // A frame of 0.1 s holds two fixed steps of 0.05 s. Each step visits both A and B before the
    // next step begins, and Start comes ahead of the first one.
    engine.time().fixedDeltaTime = 0.05f;
    Step(0.1);
    EXPECT_EQ(journal, (Journal{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.FixedUpdate",
                                "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnGUI",
                                "B.OnGUI"}));
    journal.clear();
    Step(0.1);
    EXPECT_EQ(Only(journal, {"Start"}), Journal{}) << "Start runs once";
}

TEST_F(Lifecycle, ObjectInstantiatedDuringUpdateAwakesAtOnceAndStartsNextFrame) {
    LoadTwoObjectScene();
    // This frame gets the Start calls of A and B out of the way, so that any later Start belongs
    // to the clone.
    Step();
    Prefab prefab{"P", [this](GameObject& root) { root.AddComponent<Recorder>(&journal); }};
    // The hook clears itself, so a single clone is made.
    a->onUpdate = [&](Recorder&) {
        Instantiate(prefab);
        a->onUpdate = nullptr;
    };
    journal.clear();
    Step();
    // The clone awakes inside A's Update, before B's turn, but gets no Update in the frame that
    // created it.
    EXPECT_EQ(Only(journal, {"Awake", "OnEnable", "Start", "Update"}),
              (Journal{"A.Update", "P(Clone).Awake", "P(Clone).OnEnable", "B.Update"}));
    journal.clear();
    Step();
    // Start runs before the first Update of the frame, and the clone is updated last, after the
    // older objects.
    EXPECT_EQ(Only(journal, {"Start", "Update"}), (Journal{"P(Clone).Start", "A.Update", "B.Update", "P(Clone).Update"}));
}

TEST_F(Lifecycle, DeactivationDisablesAtOnceAndReactivationDoesNotAwakeAgain) {
    LoadTwoObjectScene();
    Step();
    journal.clear();
    a->onUpdate = [&](Recorder&) {
        b->gameObject()->SetActive(false);
        a->onUpdate = nullptr;
    };
    Step();
    // B is disabled inside A's Update and so loses its own Update, which would have come later in
    // the same pass.
    EXPECT_EQ(Only(journal, {"Update", "OnDisable"}), (Journal{"A.Update", "B.OnDisable"}));
    journal.clear();
    b->gameObject()->SetActive(true);
    // The whole journal is compared, so a second Awake would show up here.
    EXPECT_EQ(journal, (Journal{"B.OnEnable"}));
}

TEST_F(Lifecycle, InactiveChildAwakesOnFirstActivationAndStartsNextFrame) {
    LoadTwoObjectScene();
    Step();
    journal.clear();
    c->gameObject()->SetActive(true);
    // Both calls have been made by the time SetActive returns. No frame has to pass.
    EXPECT_EQ(journal, (Journal{"C.Awake", "C.OnEnable"}));
    journal.clear();
    Step();
    EXPECT_EQ(Only(journal, {"Start", "Update"}), (Journal{"C.Start", "A.Update", "B.Update", "C.Update"}));
}

TEST_F(Lifecycle, ParentDeactivationReachesActiveChildren) {
    LoadTwoObjectScene();
    c->gameObject()->SetActive(true);
    journal.clear();
    b->gameObject()->SetActive(false);
    EXPECT_EQ(journal, (Journal{"B.OnDisable", "C.OnDisable"}));
    // The child keeps its own flag. Only its state in the hierarchy changes, because the parent is
    // off.
    EXPECT_TRUE(c->gameObject()->activeSelf());
    EXPECT_FALSE(c->gameObject()->activeInHierarchy());
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdatesAndStartWaitsForEnable) {
    engine.RegisterScene(0, "S", [&] {
        a = Add("A");
        // Inside a builder Awake has not run yet, so disabling the component here is early enough
        // to hold back OnEnable.
        a->setEnabled(false);
    });
    engine.LoadSceneNow(0);
    EXPECT_EQ(journal, (Journal{"A.Awake"})) << "a disabled component is awoken but not enabled";
    StepFrames(2);
    EXPECT_EQ(journal, (Journal{"A.Awake"}));
    a->setEnabled(true);
    Step();
    // Start was held back over both earlier frames and now comes just before the first Update.
    EXPECT_EQ(Only(journal, {"OnEnable", "Start", "Update"}), (Journal{"A.OnEnable", "A.Start", "A.Update"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    LoadTwoObjectScene();
    Step();
    // The raw pointer a dangles once the object is torn down, so the checks after Step go through
    // these references.
    Ref<Recorder> ra = a;
    Ref<GameObject> ga = a->gameObject();
    bool aliveDuringFrame = false;
    b->onUpdate = [&](Recorder&) {
        // A has already had its Update when B destroys it, so LateUpdate is the call that shows
        // whether A is skipped.
        Destroy(ga.get());
        aliveDuringFrame = static_cast<bool>(ra) && ra->gameObject() != nullptr;
        b->onUpdate = nullptr;
    };
    journal.clear();
    Step();
    EXPECT_TRUE(aliveDuringFrame);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(ga);
    // OnDisable comes with the teardown, after B.LateUpdate, and not at the moment Destroy is
    // called.
    EXPECT_EQ(Only(journal, {"OnDisable", "OnDestroy", "LateUpdate"}),
              (Journal{"B.LateUpdate", "A.OnDisable", "A.OnDestroy"}))
        << "a destroyed object is skipped for the rest of the frame and torn down at its end";
}

TEST_F(Lifecycle, DestroyingAParentDestroysItsChildren) {
    LoadTwoObjectScene();
    c->gameObject()->SetActive(true);
    Ref<Recorder> rc = c;
    Destroy(b->gameObject());
    // Clearing after Destroy loses nothing, because the teardown calls come with the next Step.
    journal.clear();
    Step();
    EXPECT_FALSE(rc);
    // The whole tree is disabled, parent first, before the first OnDestroy.
    EXPECT_EQ(Only(journal, {"OnDisable", "OnDestroy"}),
              (Journal{"B.OnDisable", "C.OnDisable", "B.OnDestroy", "C.OnDestroy"}));
    EXPECT_EQ(engine.objectCount(), 1);
}

TEST_F(Lifecycle, DestroyWithDelayWaitsGameTime) {
    LoadTwoObjectScene();
    Ref<Recorder> ra = a;
    Destroy(a->gameObject(), 1.0f);
    // At 0.1 s a frame, nine frames reach 0.9 s and eleven reach 1.1 s. The tenth is left
    // unchecked, since sums of 0.1 can land on either side of 1.
    StepFrames(9);
    EXPECT_TRUE(ra);
    StepFrames(2);
    EXPECT_FALSE(ra);
}

TEST_F(Lifecycle, ComponentOnAnInactiveObjectNeverAwokeGetsNoOnDestroy) {
    LoadTwoObjectScene();
    Destroy(c->gameObject());
    journal.clear();
    Step();
    // C was never awoken or enabled, so there is nothing for these two calls to pair with.
    EXPECT_EQ(Only(journal, {"OnDisable", "OnDestroy"}), Journal{});
}

TEST_F(Lifecycle, SceneSwitchTearsDownTheOldSceneThenBuildsTheNew) {
    LoadTwoObjectScene();
    Step();
    GameObject* keeper = GameObject::Create("K");
    keeper->AddComponent<Recorder>(&journal);
    DontDestroyOnLoad(keeper);
    a->onUpdate = [&](Recorder&) {
        SceneManager::LoadScene(1);
        a->onUpdate = nullptr;
    };
    journal.clear();
    Step();
    // Each old object is disabled and destroyed before the next one, and D awakes after the last
    // of them. C leaves no entry because it never awoke. The switch is complete when Step returns,
    // but D.Start waits for the next frame.
    EXPECT_EQ(Only(journal, {"Awake", "OnEnable", "OnDisable", "OnDestroy"}),
              (Journal{"A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy", "D.Awake", "D.OnEnable"}));
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_NE(GameObject::Find("K"), nullptr);
    journal.clear();
    Step();
    EXPECT_EQ(Only(journal, {"Start"}), (Journal{"D.Start"}));
    EXPECT_EQ(Only(journal, {"OnDisable"}), Journal{}) << "the persistent object was left alone";
}

TEST_F(Lifecycle, LoadingAnUnknownSceneLogsAndKeepsTheCurrentOne) {
    LoadTwoObjectScene();
    Debug::Capture log;
    // Only scenes 0 and 1 are registered. The error is counted over this call and the frame after
    // it, so the test does not fix which of the two logs it.
    engine.LoadScene(7);
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(Lifecycle, AddComponentOutsideABuildAwakesAtOnce) {
    LoadTwoObjectScene();
    journal.clear();
    GameObject* go = GameObject::Create("E");
    go->AddComponent<Recorder>(&journal);
    // No builder is running, so both calls happen before AddComponent returns, unlike during a
    // scene build.
    EXPECT_EQ(journal, (Journal{"E.Awake", "E.OnEnable"}));
}

TEST_F(Lifecycle, EngineTeardownCallsOnDisableAndOnDestroy) {
    // Declared outside the block because the destructor of e still writes to it.
    Journal j;
    {
        ManualClock clk;
        // Constructing a second engine makes it the current one, so Z is created in e and not in
        // the fixture's engine.
        Engine e(&clk);
        GameObject::Create("Z")->AddComponent<Recorder>(&j);
        e.Frame();
    }
    EXPECT_EQ(Only(j, {"OnDisable", "OnDestroy"}), (Journal{"Z.OnDisable", "Z.OnDestroy"}));
    // Hands the current role back to the fixture's engine, which still has its own teardown to
    // run.
    engine.MakeCurrent();
}

}  // namespace
}  // namespace fps::test
