// Routines and delayed calls: when waits end under time scales, nesting,
// stopping, and what deactivation, disabling and scene loads do to them.

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// Holds small coroutines, most of them built around one kind of wait, that log their progress.
// Entries with "@" carry the frame number. Ping and Count are bound by name because Invoke looks
// operations up by string.
class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    int calls = 0;

    Runner() {
        Bind("Ping", &Runner::Ping);
        Bind("Count", &Runner::Count);
    }
    void Ping() { log.push_back("Ping@" + std::to_string(Time::frameCount())); }
    void Count() { ++calls; }

    Routine WaitGame(float s) {
        co_await Seconds{s};
        log.push_back("game");
    }
    Routine WaitReal(float s) {
        co_await RealSeconds{s};
        log.push_back("real");
    }
    // Logs before each wait, so the routine outlives its last entry by a frame: Steps(3) logs in
    // frames 0, 1 and 2 and ends in frame 3.
    Routine Steps(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("step" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
            co_await NextFrame{};
        }
    }
    Routine Inner() {
        log.push_back("inner begins");
        co_await Seconds{0.5f};
        log.push_back("inner ends@" + std::to_string(Time::frameCount()));
    }
    Routine Outer() {
        log.push_back("outer begins");
        co_await Inner();
        log.push_back("outer resumes@" + std::to_string(Time::frameCount()));
    }
    // The co_return is what makes this a coroutine, although it never waits.
    Routine Instant() {
        log.push_back("instant");
        co_return;
    }
    Routine OuterOfInstant() {
        co_await Instant();
        log.push_back("after instant@" + std::to_string(Time::frameCount()));
    }
    // Does not end by itself, so a falling routine count must come from something that stopped it.
    Routine Forever() {
        while (true) co_await NextFrame{};
    }
    Routine AtEnd() {
        co_await EndOfFrame{};
        log.push_back("end of frame");
    }
};

class Routines : public EngineFixture {
protected:
    // The base class is constructed first, so an engine is already there when the object is
    // created.
    Routines() {
        go = GameObject::Create("R");
        r = go->AddComponent<Runner>();
    }
    GameObject* go;
    Runner* r;
};

TEST_F(Routines, StartRunsAtOnceUpToTheFirstWait) {
    r->StartRoutine(r->Steps(3));
    // Frame 0 shows that the first part ran inside StartRoutine, before any frame.
    EXPECT_EQ(r->log, (std::vector<std::string>{"step0@0"}));
    StepFrames(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"step0@0", "step1@1", "step2@2"}));
    EXPECT_EQ(r->RunningRoutineCount(), 0);
}

TEST_F(Routines, GameTimeWaitStretchesUnderTimeScaleAndRealTimeWaitDoesNot) {
    Time::setTimeScale(0.01f);
    r->StartRoutine(r->WaitGame(1.0f));
    r->StartRoutine(r->WaitReal(1.0f));
    // After 0.9 s neither wait is over. At 1.1 s the real one is, while game time has reached only
    // 0.011 s.
    StepFor(0.9);
    EXPECT_TRUE(r->log.empty());
    StepFor(0.2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real"}));
    // 1 s of game time at 0.01 is 100 s of real time: not before 99.9 s...
    StepFor(99.9 - 1.1);
    // With the 1.1 s stepped earlier the clock is at 99.9 s, which is 0.999 s of game time.
    EXPECT_EQ(r->log.size(), 1u);
    // ...and at the latest one frame after 100 s.
    StepFor(0.2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(Routines, GameTimeWaitNeverEndsWhilePausedButRealTimeWaitDoes) {
    Time::setTimeScale(0);
    r->StartRoutine(r->WaitGame(0.1f));
    r->StartRoutine(r->WaitReal(0.5f));
    // At scale 0 these 10 s add nothing to game time, so even a wait of 0.1 s cannot end.
    StepFor(10);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real"}));
}

TEST_F(Routines, AwaitingARoutineResumesInTheFrameItEnds) {
    r->StartRoutine(r->Outer());
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer begins", "inner begins"}));
    StepFrames(5);
    // Five frames of 0.1 s complete the 0.5 s wait. Both entries carry frame 5, so the outer
    // routine loses no extra frame.
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer begins", "inner begins", "inner ends@5", "outer resumes@5"}));
    EXPECT_EQ(engine.routineCount(), 0);
}

TEST_F(Routines, AwaitingARoutineThatNeverWaitsContinuesAtOnce) {
    r->StartRoutine(r->OuterOfInstant());
    // Nothing suspends, so both routines run to their end inside StartRoutine, still in frame 0.
    EXPECT_EQ(r->log, (std::vector<std::string>{"instant", "after instant@0"}));
}

TEST_F(Routines, StopByNameAllAndHandle) {
    RoutineHandle h = r->StartRoutine(r->Forever());
    r->StartRoutine("loop", r->Forever());
    // A name need not be unique. Stopping "loop" ends both routines and the count goes from 4 to
    // 2; the handle and StopAllRoutines then take one each.
    r->StartRoutine("loop", r->Forever());
    r->StartRoutine("other", r->Forever());
    EXPECT_EQ(r->RunningRoutineCount(), 4);
    r->StopRoutine("loop");
    EXPECT_EQ(r->RunningRoutineCount(), 2);
    r->StopRoutine(h);
    EXPECT_EQ(r->RunningRoutineCount(), 1);
    r->StopAllRoutines();
    EXPECT_EQ(r->RunningRoutineCount(), 0);
    StepFrames(2);
    EXPECT_EQ(engine.routineCount(), 0);
}

TEST_F(Routines, StoppingANestedRoutineDestroysBothFrames) {
    r->StartRoutine("outer", r->Outer());
    // Leaves the outer routine waiting on the inner one, which still has 0.4 s to go.
    Step();
    r->StopRoutine("outer");
    // Ten frames would be enough for the inner wait to end, so the missing entries show that it
    // was stopped along with the outer one.
    StepFrames(10);
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer begins", "inner begins"}));
}

TEST_F(Routines, DisablingKeepsRoutinesDeactivatingStopsThem) {
    r->StartRoutine(r->Steps(100));
    r->setEnabled(false);
    StepFrames(2);
    EXPECT_EQ(r->RunningRoutineCount(), 1);
    // One entry comes from the start and two from the frames that passed while the component was
    // disabled.
    EXPECT_EQ(r->log.size(), 3u);
    go->SetActive(false);
    EXPECT_EQ(r->RunningRoutineCount(), 0);
    // Reactivating the object does not bring back the routines that deactivation stopped.
    go->SetActive(true);
    StepFrames(2);
    EXPECT_EQ(r->log.size(), 3u) << "a stopped routine never resumes";
}

TEST_F(Routines, ParentDeactivationStopsChildRoutines) {
    GameObject* child = GameObject::Create("Child", go->transform());
    Runner* cr = child->AddComponent<Runner>();
    cr->StartRoutine(cr->Forever());
    // The child's own flag is not touched. Its routines stop because it is no longer active in the
    // hierarchy.
    go->SetActive(false);
    EXPECT_EQ(cr->RunningRoutineCount(), 0);
}

TEST_F(Routines, StartingOnAnInactiveObjectLogsAndRunsNothing) {
    go->SetActive(false);
    Debug::Capture log;
    // Calling Steps creates the coroutine, but its body does not run: the log stays empty and the
    // handle tests false.
    RoutineHandle h = r->StartRoutine(r->Steps(2));
    EXPECT_FALSE(h);
    EXPECT_TRUE(r->log.empty());
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(Routines, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    struct SelfStopper : Behaviour {
        int after = 0;
        Routine Run() {
            // The routine is running at this point, and a coroutine may be destroyed only while it
            // is suspended, so the stop has to wait for the next co_await.
            gameObject()->SetActive(false);
            ++after;  // still runs: the stop takes effect at the wait
            co_await NextFrame{};
            ++after;
        }
    };
    auto* s = GameObject::Create("S")->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    StepFrames(3);
    // The second increment is not reached, even though the routine itself asked to continue in the
    // next frame.
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(engine.routineCount(), 0);
}

TEST_F(Routines, EndOfFrameResumesAfterTheGuiPass) {
    struct Gui : Behaviour {
        std::vector<std::string>* log;
        void OnGUI() override { log->push_back("gui"); }
    };
    auto* g = GameObject::Create("G")->AddComponent<Gui>();
    // OnGUI writes through this pointer, so it must be set before the first frame.
    g->log = &r->log;
    Step();  // let it start
    // Drops the "gui" entry of the frame above, so the comparison covers a single frame.
    r->log.clear();
    r->StartRoutine(r->AtEnd());
    Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"gui", "end of frame"}));
}

TEST_F(Routines, WaitUntilChecksOncePerFrame) {
    bool open = false;
    struct Waiter : Behaviour {
        bool* flag;
        int resumed = 0;
        Routine Run() {
            // The condition captures this and is tested again as frames pass, so it must not be
            // used after its owner is gone.
            co_await WaitUntil{[this] { return *flag; }};
            resumed = Time::frameCount();
        }
    };
    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    w->flag = &open;
    w->StartRoutine(w->Run());
    StepFrames(3);
    EXPECT_EQ(w->resumed, 0);
    open = true;
    Step();
    // The flag was false through frames 1 to 3, and frame 4 is the first to see it true.
    EXPECT_EQ(w->resumed, 4);
}

TEST_F(Routines, DestroyedOwnerTakesItsRoutinesAlong) {
    r->StartRoutine(r->Forever());
    Destroy(go);
    Step();
    // The count is read after a frame because Destroy takes effect at the end of one.
    EXPECT_EQ(engine.routineCount(), 0);
}

// ---- Delayed calls ----

TEST_F(Routines, InvokeFiresInTheFirstFrameWhoseTimeHasReachedIt) {
    // At 0.1 s a frame, 0.2 s is too early and 0.3 s is the first time past 0.25 s, so Ping runs
    // in frame 3.
    r->Invoke("Ping", 0.25f);
    StepFrames(2);
    EXPECT_TRUE(r->log.empty());
    Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"Ping@3"}));
    EXPECT_FALSE(r->IsInvoking("Ping"));
}

TEST_F(Routines, InvokesDueTogetherRunInTheOrderTheyWereMade) {
    std::vector<int> order;
    struct Tagged : Behaviour {
        std::vector<int>* order;
        int id = 0;
        Tagged() { Bind("Hit", &Tagged::Hit); }
        void Hit() { order->push_back(id); }
    };
    std::vector<Tagged*> t;
    for (int i = 0; i < 3; ++i) {
        t.push_back(GameObject::Create("T")->AddComponent<Tagged>());
        t.back()->order = &order;
        t.back()->id = i;
    }
    // All three delays fall within the single 0.3 s frame below. Sorted by due time the order
    // would be 0, 2, 1; the expected 2, 0, 1 is the order of these calls.
    t[2]->Invoke("Hit", 0.15f);
    t[0]->Invoke("Hit", 0.1f);
    t[1]->Invoke("Hit", 0.2f);
    Step(0.3);
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1}));
}

TEST_F(Routines, InvokeStretchesUnderTimeScaleAndCanBeCancelled) {
    Time::setTimeScale(0.5f);
    r->Invoke("Ping", 1.0f);
    r->Invoke("Count", 1.0f);
    r->CancelInvoke("Count");
    // At half speed the 1 s delay takes 2 s of real time: 1.9 s is too early and 2.1 s is enough.
    StepFor(1.9);
    EXPECT_TRUE(r->log.empty());
    StepFor(0.2);
    EXPECT_EQ(r->log.size(), 1u);
    EXPECT_EQ(r->calls, 0);
}

TEST_F(Routines, InvokeRepeatingUntilCancelled) {
    r->InvokeRepeating("Count", 0.0f, 0.2f);
    StepFor(1.0);
    // Calls fall due at 0, 0.2, 0.4, 0.6 and 0.8 s, which makes five. The one at 1.0 s sits on the
    // edge, where rounding decides, so six is accepted too.
    EXPECT_GE(r->calls, 5);
    EXPECT_LE(r->calls, 6);
    // Called without a name, it also cancels the repeating call.
    r->CancelInvoke();
    int n = r->calls;
    StepFor(1.0);
    EXPECT_EQ(r->calls, n);
}

TEST_F(Routines, InvokeOfAnUnknownOperationLogsAnError) {
    Debug::Capture log;
    r->Invoke("Nope", 0);
    Step();
    // The message names the object, R, and the operation that was not found.
    EXPECT_TRUE(log.Contains("Trying to Invoke method: R.Nope couldn't be called."));
}

TEST_F(Routines, InvokeIsDroppedWhenItsSceneUnloads) {
    Runner* inScene = nullptr;
    engine.RegisterScene(0, "A", [&] { inScene = GameObject::Create("X")->AddComponent<Runner>(); });
    engine.RegisterScene(1, "B", [] {});
    engine.LoadSceneNow(0);
    inScene->Invoke("Count", 1.0f);
    inScene->StartRoutine(inScene->Forever());
    EXPECT_EQ(engine.pendingInvokeCount(), 1);
    engine.LoadScene(1);
    // The switch happens in this frame, long before the 1 s delay has run out.
    Step();
    EXPECT_EQ(engine.pendingInvokeCount(), 0);
    EXPECT_EQ(engine.routineCount(), 0);
    // Runs past the moment the dropped call was due. inScene must not be read any more, because
    // its object went with the scene.
    StepFor(2);
}

}  // namespace
}  // namespace fps::test
