// Objects and components: Ref liveness, lookups, messages, the instance accessor.

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// Operations are bound by name in the constructor, which is how SendMessage finds them. hp starts
// at 100, so the damage received can be read off directly.
class Health : public Behaviour {
public:
    float hp = 100;
    std::string lastMessage;
    Health() {
        Bind("ApplyDamage", &Health::ApplyDamage);
        Bind("Die", &Health::Die);
    }
    void ApplyDamage(float d) { hp -= d; }
    void Die() { lastMessage = "Die"; }
};

// Binds the name "ApplyDamage" to a method called Block: delivery goes by the bound string, not by
// the C++ name. The argument is ignored, so blocks counts deliveries.
class Armor : public Behaviour {
public:
    int blocks = 0;
    Armor() { Bind("ApplyDamage", &Armor::Block); }
    void Block(float) { ++blocks; }
};

class Controller : public Behaviour {
public:
    static Controller* instance() { return _instance.Get(); }
    // Static, so the slot outlives the engine of any single test and may still refer to a
    // component that is gone.
    static inline InstanceSlot<Controller> _instance;

protected:
    // Each new Controller overwrites the slot, so the latest one to awake wins.
    void Awake() override { _instance.Register(this); }
};

class Objects : public EngineFixture {};

TEST_F(Objects, GetComponentVariantsSeeDisabledButNotInactiveChildren) {
    GameObject* root = GameObject::Create("Root");
    GameObject* kid = GameObject::Create("Kid", root->transform());
    GameObject* hidden = GameObject::Create("Hidden", root->transform());
    auto* h = kid->AddComponent<Health>();
    h->setEnabled(false);
    hidden->AddComponent<Armor>();
    hidden->SetActive(false);

    EXPECT_EQ(kid->GetComponent<Health>(), h);
    // Being disabled does not hide a component from these lookups. An inactive object does hide
    // its components, unless true is passed.
    EXPECT_EQ(root->GetComponentInChildren<Health>(), h);
    EXPECT_EQ(root->GetComponentInChildren<Armor>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Armor>(true), nullptr);
    // The search upwards starts at the component's own object.
    EXPECT_EQ(h->GetComponentInParent<Health>(), h);
    // The two are Health and Armor. The transforms of the three objects are not counted as
    // Behaviours.
    EXPECT_EQ(root->GetComponentsInChildren<Behaviour>(true).size(), 2u);
    EXPECT_EQ(kid->GetComponent<Transform>(), kid->transform());
}

TEST_F(Objects, FindAndFindObjectOfTypeSkipInactiveObjects) {
    GameObject* a = GameObject::Create("NPC Manager");
    a->AddComponent<Health>();
    EXPECT_EQ(GameObject::Find("NPC Manager"), a);
    EXPECT_NE(FindObjectOfType<Health>(), nullptr);
    // The object still exists, but neither its name nor its component type finds it while it is
    // inactive.
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("NPC Manager"), nullptr);
    EXPECT_EQ(FindObjectOfType<Health>(), nullptr);
    a->setTag("Usable");
    a->SetActive(true);
    EXPECT_EQ(GameObject::FindWithTag("Usable"), a);
    EXPECT_TRUE(a->CompareTag("Usable"));
}

TEST_F(Objects, RefTurnsFalseOnlyAtTheEndOfTheFrame) {
    auto* h = GameObject::Create("H")->AddComponent<Health>();
    Ref<Health> ref = h;
    Ref<Health> copy = ref;
    Destroy(h);
    // Destroy has been called, yet the reference stays true until the frame ends.
    EXPECT_TRUE(ref);
    Step();
    EXPECT_FALSE(ref);
    // A copy follows the target too, although Destroy was given neither reference.
    EXPECT_FALSE(copy);
    // get returns null once the target is gone, not the old address.
    EXPECT_EQ(ref.get(), nullptr);
    Ref<Health> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(ref == nullptr);
}

TEST_F(Objects, DestroyingAComponentLeavesTheObject) {
    GameObject* go = GameObject::Create("G");
    go->AddComponent<Health>();
    // Given a component, Destroy removes just that component. The object stays and is still
    // counted.
    Destroy(go->GetComponent<Health>());
    Step();
    EXPECT_EQ(go->GetComponent<Health>(), nullptr);
    EXPECT_EQ(engine.objectCount(), 1);
}

TEST_F(Objects, SendMessageReachesEveryComponentWithTheOperation) {
    GameObject* body = GameObject::Create("Body");
    GameObject* arm = GameObject::Create("Arm", body->transform());
    auto* h = body->AddComponent<Health>();
    auto* armor = body->AddComponent<Armor>();
    auto* armArmor = arm->AddComponent<Armor>();

    // SendMessage stays on its own object: Health drops from 100 to 90, Armor blocks once, and the
    // child gets nothing.
    body->SendMessage("ApplyDamage", 10.0f);
    EXPECT_FLOAT_EQ(h->hp, 90);
    EXPECT_EQ(armor->blocks, 1);
    EXPECT_EQ(armArmor->blocks, 0);

    // Starts at the arm itself and then climbs to the body. The arm's count goes from 0 to 1, the
    // body's from 1 to 2, and hp from 90 to 85.
    arm->SendMessageUpwards("ApplyDamage", 5.0f);
    EXPECT_FLOAT_EQ(h->hp, 85);
    EXPECT_EQ(armArmor->blocks, 1);
    EXPECT_EQ(armor->blocks, 2);

    h->setEnabled(false);
    body->SendMessage("Die");
    EXPECT_EQ(h->lastMessage, "Die") << "disabled components still receive messages";
}

TEST_F(Objects, MessageWithoutReceiverIsSilentUnlessRequired) {
    GameObject* go = GameObject::Create("G");
    Debug::Capture log;
    go->SendMessage("PickUpItem");
    EXPECT_EQ(log.Count(LogType::Error), 0);
    // The third argument demands a receiver, which turns the silent miss above into one logged
    // error.
    go->SendMessage("PickUpItem", {}, true);
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(Objects, InactiveObjectsGetNoMessages) {
    GameObject* go = GameObject::Create("G");
    auto* h = go->AddComponent<Health>();
    go->SetActive(false);
    // Here the object is inactive, not just the component disabled, and that does block delivery.
    go->SendMessage("ApplyDamage", 10.0f);
    EXPECT_FLOAT_EQ(h->hp, 100);
}

TEST_F(Objects, InstanceAccessorUsesTheRegisteredComponentElseLooksUp) {
    // The slot is empty and a lookup finds no Controller either, so the result is null.
    EXPECT_EQ(Controller::instance(), nullptr);
    auto* first = GameObject::Create("C1")->AddComponent<Controller>();
    EXPECT_EQ(Controller::instance(), first);
    auto* second = GameObject::Create("C2")->AddComponent<Controller>();
    EXPECT_EQ(Controller::instance(), second) << "the last one created registered itself";
    Destroy(second->gameObject());
    // The registered component has to be really gone before the accessor falls back, so the frame
    // must end first.
    Step();
    EXPECT_EQ(Controller::instance(), first) << "a destroyed registration falls back to a lookup";
    // An emptied slot takes the same route as a dead registration.
    Controller::_instance.Clear();
    EXPECT_EQ(Controller::instance(), first);
}

TEST_F(Objects, LayersAreClampedToTheValidRange) {
    GameObject* go = GameObject::Create("G");
    // Layers run from 0 to 31, so 40 becomes 31 and -1 becomes 0.
    go->setLayer(40);
    EXPECT_EQ(go->layer(), 31);
    go->setLayer(-1);
    EXPECT_EQ(go->layer(), 0);
}

TEST_F(Objects, InstantiatedTreeAwakesTogether) {
    bool sawChild = false;
    // Awake writes through saw, which the builder sets only after AddComponent has returned. This
    // works because Instantiate holds back Awake until the builder is done.
    struct Looker : Behaviour {
        bool* saw;
        void Awake() override { *saw = transform()->Find("Gun") != nullptr && GetComponentInChildren<Armor>(); }
    };
    Prefab p{"Soldier", [&](GameObject& root) {
                 root.AddComponent<Looker>()->saw = &sawChild;
                 // Gun is added after Looker, so Looker's Awake can find it only if the whole tree
                 // was built first.
                 GameObject::Create("Gun", root.transform())->AddComponent<Armor>();
             }};
    GameObject* go = Instantiate(p, Vector3(1, 2, 3), Quaternion::identity);
    EXPECT_TRUE(sawChild);
    EXPECT_EQ(go->name(), "Soldier(Clone)");
    EXPECT_NEAR(go->transform()->position().y, 2, 1e-6);
}

}  // namespace
}  // namespace fps::test
