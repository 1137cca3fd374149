// Multicast events: identity, duplicates, changes during a raise, dead owners.

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// Both handlers append the id and argument to a log owned by the test, so one vector shows which
// subscriptions ran and in what order. They write different text, "a:1" against "a other:1", to
// tell two methods of one object apart.
struct Listener {
    std::vector<std::string>* log;
    std::string id;
    void OnHit(int v) { log->push_back(id + ":" + std::to_string(v)); }
    void Other(int v) { log->push_back(id + " other:" + std::to_string(v)); }
};

// A free function carries no state, so FreeHandler reaches the log through this pointer, which
// must be set before the event is raised.
std::vector<std::string>* g_log = nullptr;
void FreeHandler(int v) { g_log->push_back("free:" + std::to_string(v)); }

TEST(Event, RaisingWithNoSubscriberDoesNothing) {
    Event<int> e;
    e.Invoke(1);
    EXPECT_TRUE(e.empty());
}

TEST(Event, SubscribingTwiceCallsTwiceAndUnsubscribeRemovesOne) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Event<int> e;
    e.Subscribe(&a, &Listener::OnHit);
    e.Subscribe(&a, &Listener::OnHit);
    e.Subscribe(&a, &Listener::Other);
    e.Invoke(1);
    // Handlers run in subscription order, and the repeated one keeps its own entry.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:1", "a other:1"}));
    log.clear();
    e.Unsubscribe(&a, &Listener::OnHit);
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "a other:2"}));
}

TEST(Event, IdentityIsObjectAndMethod) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> e;
    e.Subscribe(&a, &Listener::OnHit);
    e.Subscribe(&b, &Listener::OnHit);
    e.Unsubscribe(&b, &Listener::Other);  // not subscribed: no effect
    e.Unsubscribe(&b, &Listener::OnHit);
    e.Invoke(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:3"}));
}

TEST(Event, FreeFunctionsAndKeyedCallables) {
    std::vector<std::string> log;
    g_log = &log;
    Event<int> e;
    // Only the address of key matters. It is the identity under which the lambda is removed, since
    // lambdas cannot be compared with each other.
    int key = 0;
    e.Subscribe(&FreeHandler);
    e.Subscribe(&key, [&](int v) { log.push_back("keyed:" + std::to_string(v)); });
    e.Invoke(4);
    e.Unsubscribe(&FreeHandler);
    e.Unsubscribe(&key);
    e.Invoke(5);
    EXPECT_EQ(log, (std::vector<std::string>{"free:4", "keyed:4"}));
}

TEST(Event, HandlerUnsubscribingItselfAndOthersDuringARaise) {
    std::vector<std::string> log;
    Event<> e;
    int first = 0, second = 0, third = 0;
    e.Subscribe(&first, [&] {
        log.push_back("first");
        // The lines after this one still use the captures of the running lambda, so the event must
        // keep it alive until it returns.
        e.Unsubscribe(&first);
        e.Unsubscribe(&second);
        e.Subscribe(&third, [&] { log.push_back("third"); });
    });
    e.Subscribe(&second, [&] { log.push_back("second"); });
    e.Invoke();
    // second runs although it was already unsubscribed, and third has to wait for the next raise.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"})) << "the raise uses the list it began with";
    log.clear();
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"third"}));
}

class Owner : public Behaviour {
public:
    int hits = 0;
    void OnHit(int) { ++hits; }
};

class EventWithObjects : public EngineFixture {};

TEST_F(EventWithObjects, HandlerOfADestroyedComponentIsSkipped) {
    Event<int> e;
    auto* o = GameObject::Create("O")->AddComponent<Owner>();
    auto* keep = GameObject::Create("K")->AddComponent<Owner>();
    e.Subscribe(o, &Owner::OnHit);
    e.Subscribe(keep, &Owner::OnHit);
    Destroy(o->gameObject());
    // Destroy alone does not free the component. The end of this frame does, which leaves the
    // event with a dead owner.
    Step();
    e.Invoke(1);  // must not touch the freed component
    // keep was subscribed after the dead owner, so its hit shows that the raise goes on past a
    // skipped entry.
    EXPECT_EQ(keep->hits, 1);
}

}  // namespace
}  // namespace fps::test
