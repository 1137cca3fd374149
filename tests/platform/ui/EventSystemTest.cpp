// Pointer routing: what is hit, who hears the press and the click, when a
// button's click is refused, focus, several touches at once, and the test API.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace fps::test {
namespace {

// Logs every pointer notification it gets as "<name> <kind> <pointer id>".
class Probe : public Behaviour,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler {
public:
    // Borrowed, not owned. It must be set before the first event arrives, because Add() uses it
    // without a null check; MakeProbe() does this.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(PointerEventData& e) override { Add("click", e); }

private:
    // name() is the name of the probe's object, so pressing "Card" with pointer 0 logs "Card down
    // 0".
    void Add(const char* kind, const PointerEventData& e) {
        log->push_back(name() + " " + kind + " " + std::to_string(e.pointerId));
    }
};

// Each test starts with one event system and one empty canvas. All probes write to the same log,
// so it also shows the order of events between different objects.
class EventSystemTest : public UiFixture {
protected:
    void SetUp() override {
        es = MakeEventSystem();
        canvas = MakeCanvas();
    }
    // The image gives the probe an area that can be hit; the probe sits on the same object and
    // handles what arrives there.
    Probe* MakeProbe(const std::string& name, Component* parent, Vector2 pos, Vector2 size) {
        UIImage* img = MakeImage(name, parent, pos, size);
        auto* p = img->gameObject()->AddComponent<Probe>();
        p->log = &log;
        return p;
    }

    EventSystem* es = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, ButtonClicksOnlyWhileEveryRuleAllowsIt) {
    struct Case {
        const char* name;
        bool interactable;
        bool groupInteractable;
        bool innerGroupIgnoresParents;
        bool buttonEnabled;
        bool active;
        int expectedClicks;
    };
    // Each row changes as little as possible from "plain", so a failure points at one rule. The
    // fourth row keeps the outer group locked and still expects a click, because the inner group
    // cuts off what its parent says.
    const std::vector<Case> cases = {
        {"plain", true, true, false, true, true, 1},
        {"button not interactable", false, true, false, true, true, 0},
        {"canvas group above not interactable", true, false, false, true, true, 0},
        {"inner group ignoring the parent group", true, false, true, true, true, 1},
        {"button component disabled", true, true, false, false, true, 0},
        {"object inactive", true, true, false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas* panel = MakeCanvas(std::string("Panel ") + c.name);
        auto* outer = panel->gameObject()->AddComponent<CanvasGroup>();
        outer->interactable = c.groupInteractable;
        RectTransform* holder = MakeRect("Holder", panel, {0, 0}, {1, 1}, {}, {});
        auto* inner = holder->gameObject()->AddComponent<CanvasGroup>();
        inner->ignoreParentGroups = c.innerGroupIgnoresParents;
        int clicks = 0;
        Button* b = MakeButton("Play", holder, {0, 0}, {200, 80}, &clicks);
        b->interactable = c.interactable;
        b->setEnabled(c.buttonEnabled);
        b->gameObject()->SetActive(c.active);

        es->Click(Centre());
        EXPECT_EQ(clicks, c.expectedClicks) << "pointer";
        // The count carries on from the pointer click, hence twice the expected number: 1 becomes
        // 2, and a refused click stays at 0. Both routes must obey the same rules.
        es->ClickObject(b->gameObject());
        EXPECT_EQ(clicks, 2 * c.expectedClicks) << "ClickObject";
        // The button counts into this iteration's local variable, so it has to be gone before the
        // variable is. Removing the panel also clears the centre for the next row's button.
        Destroy(panel->gameObject());
        Step();
    }
}

TEST_F(EventSystemTest, ANonInteractableButtonLooksDimmed) {
    Button* b = MakeButton("Locked", canvas, {0, 0}, {100, 100}, nullptr);
    auto* img = b->GetComponent<UIImage>();
    EXPECT_EQ(img->paintColor(), Color::white);
    // No frame is stepped between this change and the checks, so the state and the tint must
    // follow the flag at once. The image was white before, which lets the disabled colour show
    // unmixed.
    b->interactable = false;
    EXPECT_EQ(b->currentSelectionState(), SelectionState::Disabled);
    EXPECT_EQ(img->paintColor(), b->colors.disabledColor);
}

// Along x, Back spans -200 to 200, First -100 to 100, Second -50 to 150, the child -25 to 25 and
// Overlay -180 to -120. The points are picked from these overlaps: -90 is left of Second, while 0
// lies in Back, First, the child and Second together. Changing a size or position means working
// the points out again.
TEST_F(EventSystemTest, TheTopmostGraphicIsHit) {
    Canvas* front = MakeCanvas("Front", 5);
    UIImage* back = MakeImage("Back", canvas, {0, 0}, {400, 400});
    UIImage* first = MakeImage("First", canvas, {0, 0}, {200, 200});
    UIImage* second = MakeImage("Second", canvas, {50, 0}, {200, 200});
    UIImage* child = MakeImage("Child of first", first, {0, 0}, {50, 50});
    UIImage* overlay = MakeImage("Overlay", front, {-150, 0}, {60, 60});

    struct Case {
        Vector2 point;
        GameObject* expected;
    };
    const std::vector<Case> cases = {
        {Centre({-170, 0}), overlay->gameObject()},   // a higher sort order wins over hierarchy
        {Centre({-90, 0}), first->gameObject()},      // only the first covers it
        {Centre({20, 0}), second->gameObject()},      // the later sibling is on top
        {Centre({0, 0}), second->gameObject()},       // ...even over the earlier sibling's child
        {Centre({-60, 60}), first->gameObject()},
        {Centre({-175, 175}), back->gameObject()},
        {Centre({300, 0}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(es->Raycast(c.point), c.expected);
    }

    // Second now lies below Back and First, so the centre falls to First's child. Each following
    // step takes away the current winner and expects the next graphic down.
    second->transform()->SetAsFirstSibling();
    EXPECT_EQ(es->Raycast(Centre()), child->gameObject()) << "sibling order changed";
    child->raycastTarget = false;
    EXPECT_EQ(es->Raycast(Centre()), first->gameObject());
    front->setEnabled(false);
    EXPECT_EQ(es->Raycast(Centre({-170, 0})), back->gameObject()) << "a hidden canvas is not hit";
}

TEST_F(EventSystemTest, GroupsThatLetRaysThroughAndPlainImagesThatBlock) {
    int clicks = 0;
    Button* b = MakeButton("Fire", canvas, {0, 0}, {200, 200}, &clicks);
    // The picture belongs to a canvas with a higher order and covers the button's whole area, so
    // it takes the first click, and nothing on it handles one.
    Canvas* scope = MakeCanvas("Scope overlay", 3);
    auto* group = scope->gameObject()->AddComponent<CanvasGroup>();
    MakeImage("Scope picture", scope, {0, 0}, {1280, 720});

    es->Click(Centre());
    EXPECT_EQ(clicks, 0) << "an image with no handler still covers the button";
    // The group sits on the scope canvas and the button is on another one, so neither setting
    // touches the button itself. Click() returns the object that handled the click, here the
    // button's.
    group->blocksRaycasts = false;
    group->alpha = 0;
    EXPECT_EQ(es->Click(Centre()), b->gameObject());
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressGoesUpToTheHandlerAndClickNeedsTheReleaseOverIt) {
    Probe* probe = MakeProbe("Card", canvas, {0, 0}, {200, 200});
    auto* label = GameObject::Create("Label", probe->transform())->AddComponent<Text>();
    // The label is 100 wide and centred on the card, so the release 10 to the right is still over
    // it. Press and release both lead up to the card, which makes a click.
    label->rectTransform()->sizeDelta = Vector2(100, 40);
    MakeImage("Elsewhere", canvas, {400, 0}, {100, 100});

    es->PointerDown(0, Centre());  // hits the label, heard by the card
    es->PointerUp(0, Centre({10, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"Card down 0", "Card up 0", "Card click 0"}));

    log.clear();
    es->PointerDown(1, Centre());
    // The release lands on "Elsewhere", but the up event still goes to the card that took the
    // press, so a pressed control hears the end of its press wherever the pointer goes.
    es->PointerUp(1, Centre({400, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"Card down 1", "Card up 1"})) << "released elsewhere: no click";
}

// The two presses overlap in time and the second ends first. Each pointer must remember its own
// pressed object, or Fire's release would end or click Stick.
TEST_F(EventSystemTest, SeveralTouchesAreIndependent) {
    MakeProbe("Stick", canvas, {-400, -200}, {200, 200});
    MakeProbe("Fire", canvas, {400, -200}, {200, 200});
    es->PointerDown(0, Centre({-400, -200}));
    es->PointerDown(1, Centre({400, -200}));
    EXPECT_TRUE(es->IsPointerDown(0));
    EXPECT_TRUE(es->IsPointerDown(1));
    es->PointerUp(1, Centre({400, -200}));
    // The move stays within Stick, which spans -500 to -300, so its click survives. Probe has no
    // move handler, and nothing is logged for it.
    es->PointerMove(0, Centre({-380, -200}));
    es->PointerUp(0, Centre({-400, -200}));
    EXPECT_EQ(log, (std::vector<std::string>{"Stick down 0", "Fire down 1", "Fire up 1", "Fire click 1",
                                             "Stick up 0", "Stick click 0"}));
    EXPECT_FALSE(es->IsPointerDown(0));
}

TEST_F(EventSystemTest, PressingAControlTakesTheFocusAndPressingNothingClearsIt) {
    Button* a = MakeButton("A", canvas, {-200, 0}, {100, 100}, nullptr);
    Button* locked = MakeButton("Locked", canvas, {200, 0}, {100, 100}, nullptr);
    locked->interactable = false;
    es->Click(Centre({-200, 0}));
    EXPECT_EQ(es->currentSelectedGameObject(), a->gameObject());
    EXPECT_TRUE(a->IsSelected());
    // A still has the focus here. Pressing the locked button clears it instead of leaving it on A,
    // although something was hit.
    es->Click(Centre({200, 0}));
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr) << "a locked control does not take the focus";
    // Select() does not look at interactable; only the pointer route refuses a locked control.
    locked->Select();
    EXPECT_EQ(es->currentSelectedGameObject(), locked->gameObject()) << "code may still focus it";
    es->Click(Centre({0, 300}));
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, ClickObjectIgnoresWhatCoversTheObject) {
    int clicks = 0;
    Button* b = MakeButton("Home", canvas, {0, 0}, {100, 100}, &clicks);
    MakeImage("Cover", MakeCanvas("Top", 1), {0, 0}, {400, 400});
    EXPECT_TRUE(es->ClickObject(b->gameObject()));
    EXPECT_EQ(clicks, 1);
    // The result tells whether a click was delivered. Null is accepted and gives false, as does an
    // object without a click handler.
    EXPECT_FALSE(es->ClickObject(nullptr));
    GameObject* plain = MakeImage("Plain", canvas, {300, 0}, {10, 10})->gameObject();
    EXPECT_FALSE(es->ClickObject(plain)) << "nothing there handles a click";
}

TEST_F(EventSystemTest, ATogglesFlipsOnClickAndRaisesOnlyOnChange) {
    UIImage* box = MakeImage("Toggle", canvas, {0, 0}, {60, 60});
    auto* t = box->gameObject()->AddComponent<Toggle>();
    UIImage* check = MakeImage("Checkmark", box, {0, 0}, {40, 40});
    t->graphic = check;
    std::vector<bool> changes;
    t->onValueChanged.Subscribe(&changes, [&changes](bool v) { changes.push_back(v); });
    // A new toggle starts on, so the first click turns it off and hides the checkmark.
    es->Click(Centre());
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(check->enabled());
    // Neither call adds to the list: the first sets the value it already has, and the second
    // changes it silently. The checkmark still follows the silent change, so the list holds just
    // the click's false.
    t->setIsOn(false);
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->enabled());
    EXPECT_EQ(changes, (std::vector<bool>{false}));
}

TEST_F(EventSystemTest, ADisabledEventSystemDeliversNothingAndReleasesItsPointers) {
    Probe* probe = MakeProbe("Card", canvas, {0, 0}, {200, 200});
    es->PointerDown(0, Centre());
    // Disabling while a pointer is held sends the up event at once, without a click, so the card
    // is not left pressed. After that neither the pointer route nor ClickObject() delivers
    // anything, and the log ends there.
    es->setEnabled(false);
    EXPECT_FALSE(es->IsPointerDown(0));
    es->Click(Centre());
    EXPECT_FALSE(es->ClickObject(probe->gameObject()));
    EXPECT_EQ(log, (std::vector<std::string>{"Card down 0", "Card up 0"}));
}

TEST_F(EventSystemTest, CurrentIsTheSceneEventSystem) {
    EXPECT_EQ(EventSystem::current(), es);
    Destroy(es->gameObject());
    // The check comes after a step, once the destruction has been carried out; es must not be used
    // from here on.
    Step();
    EXPECT_EQ(EventSystem::current(), nullptr);
}

}  // namespace
}  // namespace fps::test
