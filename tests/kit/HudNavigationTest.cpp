// The navigation HUD: radar dots by range, side and alert; the compass
// heading; the indicator towards an enemy out of view; shown and hidden by
// the match events; what reaches the immediate-mode GUI's draw list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kit/HudNavigation.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// Stands in for the game's agents: a test fills the list, and the HUD reads it through the
// NavigationContacts interface. Each entry holds a position, a faction number and an alert flag.
class ListedContacts : public NavigationContacts {
public:
    std::vector<NavigationContact> list;
    // Assignment replaces whatever the caller's vector held, so contacts from an earlier frame
    // cannot pile up.
    void CollectContacts(std::vector<NavigationContact>& out) const override { out = list; }
};

// Being a Behaviour as well, this one can sit on a game object, which the lookup without a hook
// needs.
class ManagerContacts : public Behaviour, public ListedContacts {};

// Keeps the subscribed listeners so that a test can raise match events by hand and see who is
// still subscribed. It does not own them.
class RecordingMatch : public MatchEventsHook {
public:
    std::vector<MatchEventListener*> listeners;
    void Subscribe(MatchEventListener* l) override { listeners.push_back(l); }
    // Erases each entry equal to the listener, and does nothing when it was never subscribed.
    void Unsubscribe(MatchEventListener* l) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
    }
};

// One row of the radar table. The heading is in degrees clockwise from +Z, and the offset is not
// checked when shown is false.
struct RadarCase {
    const char* name;
    float heading;
    Vector3 target;
    bool shown;
    Vector2 offset;  // pixels from the radar's middle, radius 50 px at range 50 m
    // GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const RadarCase& c, std::ostream* os) { *os << c.name; }
};

class HudRadarMathTest : public ::testing::TestWithParam<RadarCase> {};

TEST_P(HudRadarMathTest, PlacesATargetRelativeToTheView) {
    const RadarCase c = GetParam();
    Vector2 off;
    // Radius and range are both 50, so one metre is one pixel and the expected offsets can be read
    // straight from the targets. A wrong result ends the test before the offset is looked at.
    ASSERT_EQ(HudNavigation::RadarOffset({0, 0, 0}, c.heading, c.target, 50, 50, off), c.shown);
    if (c.shown) {
        EXPECT_NEAR(off.x, c.offset.x, 1e-3f);
        EXPECT_NEAR(off.y, c.offset.y, 1e-3f);
    }
}

// Screen y grows downwards, so a target ahead has a negative y. With heading 90 the view faces +X,
// which puts a target at x = 20 ahead, at (0, -20). The height of 5 in "right" does not count.
// Exactly 50 m is still shown and 50.5 m is not. The names become part of the test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HudRadarMathTest,
    ::testing::Values(RadarCase{"ahead", 0, {0, 0, 20}, true, {0, -20}},
                      RadarCase{"right", 0, {20, 5, 0}, true, {20, 0}},
                      RadarCase{"turnedRight", 90, {20, 0, 0}, true, {0, -20}},
                      RadarCase{"behindWhenTurned", 90, {-10, 0, 0}, true, {0, 10}},
                      RadarCase{"edge", 0, {0, 0, 50}, true, {0, -50}},
                      RadarCase{"beyond", 0, {0, 0, 50.5f}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The result runs from 0 up towards 360, so -X gives 270 and not -90. The third row also points
// down, which must not change the heading.
TEST(HudNavigationMathTest, HeadingIsClockwiseFromPlusZ) {
    EXPECT_FLOAT_EQ(HudNavigation::Heading({0, 0, 1}), 0);
    EXPECT_FLOAT_EQ(HudNavigation::Heading({1, 0, 0}), 90);
    EXPECT_FLOAT_EQ(HudNavigation::Heading({0, -1, -1}), 180);
    EXPECT_FLOAT_EQ(HudNavigation::Heading({-1, 0, 0}), 270);
}

class HudNavigationTest : public EngineFixture {
protected:
    // The hooks go in before the HUD is created, because it subscribes without waiting for a
    // frame: the first test finds its listener before any Step.
    HudNavigationTest() : ui(engine) {
        Debug::SetEcho(false);
        KitHooks::Reset();
        Screen::ResetForTests();
        GUI::ResetForTests();
        KitHooks::matchEvents = &match;
        KitHooks::navigationContacts = &contacts;
        player = GameObject::Create("Player")->transform();
        hud = GameObject::Create("HUD")->AddComponent<HudNavigation>();
        hud->player = player;
    }
    ~HudNavigationTest() override {
        // The recording hook dies before the scene: leave it first.
        hud->gameObject()->SetActive(false);
        // The hooks point at members of this fixture, so they are reset before those members are
        // destroyed, and after the HUD has unsubscribed.
        KitHooks::Reset();
        Debug::SetEcho(true);
    }

    // Takes a pointer to the event method and calls it on each listener. The loop runs over a
    // copy, so a listener may subscribe or unsubscribe during the event without upsetting the
    // iteration.
    void Raise(void (MatchEventListener::*event)()) {
        for (MatchEventListener* l : std::vector<MatchEventListener*>(match.listeners)) (l->*event)();
    }
    // Counts textures alone, so text drawn in the same colour does not change the result.
    int DrawsIn(Color c) const {
        const auto& list = GUI::drawList();
        return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const GuiDraw& d) {
            return d.kind == GuiDrawKind::Texture && d.color == c;
        }));
    }
    // Compares the whole text: looking for "E" does not match a longer label that contains it.
    bool Label(const std::string& text) const {
        const auto& list = GUI::drawList();
        return std::any_of(list.begin(), list.end(), [&](const GuiDraw& d) { return d.text == text; });
    }

    UiSystem ui;
    RecordingMatch match;
    ListedContacts contacts;
    // Both belong to the scene; the fixture just looks at them and never deletes them.
    Transform* player = nullptr;
    HudNavigation* hud = nullptr;
};

TEST_F(HudNavigationTest, HiddenUntilTheMatchStartsAndFollowsTheFourEvents) {
    ASSERT_EQ(match.listeners.size(), 1u);
    // An enemy well inside the radar gives the HUD something to draw, so an empty draw list must
    // come from it being hidden.
    contacts.list = {{{0, 0, 10}, 2, false}};
    Step();
    EXPECT_TRUE(GUI::drawList().empty()) << "hidden before the match starts";
    struct Row {
        void (MatchEventListener::*event)();
        bool shown;
    };
    // The rows run in order on one HUD, so each event starts from the state the row before left
    // behind.
    for (const Row& r : {Row{&MatchEventListener::OnGameStarted, true}, Row{&MatchEventListener::OnGamePaused, false},
                         Row{&MatchEventListener::OnGameResumed, true}, Row{&MatchEventListener::OnGameEnded, false}}) {
        Raise(r.event);
        Step();
        EXPECT_EQ(hud->shown, r.shown);
        EXPECT_EQ(GUI::drawList().empty(), !r.shown);
    }
    hud->gameObject()->SetActive(false);
    EXPECT_TRUE(match.listeners.empty()) << "unsubscribed when deactivated";
}

TEST_F(HudNavigationTest, RadarShowsAgentsInRangeBySideAndMarksTheAlerted) {
    contacts.list = {
        {{0, 0, 20}, 2, false},   // enemy ahead
        {{0, 0, 80}, 2, false},   // beyond the radar
        {{-10, 0, 0}, 1, false},  // friend on the left
        {{30, 0, 0}, 3, true},    // alerted enemy on the right
    };
    Raise(&MatchEventListener::OnGameStarted);
    Step();
    ASSERT_EQ(hud->blips.size(), 3u);
    const Vector2 middle = hud->radarRect.center();
    // Pixels per metre: half the radar's width covers the full range. The enemy 20 m ahead
    // therefore lies 20 * scale above the middle.
    const float scale = hud->radarRect.width * 0.5f / hud->radarRange;
    // The blips keep the order of the contacts with the distant one left out, so index 1 is the
    // friend and index 2 the alerted enemy.
    EXPECT_NEAR(hud->blips[0].position.y, middle.y - 20 * scale, 1e-3f);
    EXPECT_TRUE(hud->blips[1].friendly);
    EXPECT_TRUE(hud->blips[2].alerted);
    // The alerted enemy keeps its enemy-coloured dot and gains a ring. The off-screen indicator
    // uses this colour too, but stays away because the nearest enemy is in view.
    EXPECT_EQ(DrawsIn(hud->enemyColour), 2);
    EXPECT_EQ(DrawsIn(hud->friendColour), 1);
    EXPECT_EQ(DrawsIn(hud->alertColour), 2) << "one ring, and the compass centre mark";
}

TEST_F(HudNavigationTest, CompassReadsTheViewsHeading) {
    Transform* view = GameObject::Create("View")->transform();
    // The player is not turned, so a heading of 90 can come from the view alone.
    view->setRotation(Quaternion::Euler(0, 90, 0));
    hud->view = view;
    Raise(&MatchEventListener::OnGameStarted);
    Step();
    EXPECT_NEAR(hud->heading, 90, 1e-3f);
    EXPECT_TRUE(Label("090"));
    EXPECT_TRUE(Label("E"));
    EXPECT_TRUE(Label("N")) << "90 degrees to the left is still on the 180-degree bar";
    // West is at 270, half a turn from the view's 90, and so outside the 90 degrees the bar shows
    // on each side.
    EXPECT_FALSE(Label("W"));
}

TEST_F(HudNavigationTest, IndicatorPointsAtTheNearestEnemyOnlyWhenOutOfView) {
    // An enemy 15 m behind, a farther one ahead and a friend closer behind. The visible enemy at
    // 40 m must not suppress the indicator for the nearer one.
    contacts.list = {{{0, 0, -15}, 2, false}, {{0, 0, 40}, 2, false}, {{0, 0, -5}, 1, false}};
    Raise(&MatchEventListener::OnGameStarted);
    Step();
    EXPECT_TRUE(hud->indicatorVisible);
    EXPECT_NEAR(hud->nearestEnemyDistance, 15, 1e-3f) << "the friend behind does not count";
    // Straight behind may come out as 180 or -180, so the sign is dropped here and in the draw
    // check below.
    EXPECT_NEAR(std::fabs(hud->indicatorAngle), 180, 1e-3f);
    EXPECT_NEAR(hud->indicatorPosition.y, Screen::height() - hud->indicatorMargin, 1e-2f) << "at the bottom edge";
    const auto& list = GUI::drawList();
    const bool turned = std::any_of(list.begin(), list.end(), [&](const GuiDraw& d) {
        return d.color == hud->enemyColour && std::fabs(std::fabs(d.angle) - 180) < 1e-2f;
    });
    EXPECT_TRUE(turned);

    // About 17 degrees to the right of straight ahead, which is still in view.
    contacts.list = {{{3, 0, 10}, 2, false}};
    Step();
    EXPECT_FALSE(hud->indicatorVisible) << "on screen";
}

TEST_F(HudNavigationTest, FindsTheAgentsOnTheNpcManagerWithoutAHook) {
    // Cleared before the first Step, so the HUD has to find the component in the scene by itself.
    KitHooks::navigationContacts = nullptr;
    auto* manager = GameObject::Create("NPC Manager")->AddComponent<ManagerContacts>();
    manager->list = {{{0, 0, 5}, 2, false}};
    Step();
    // Looks at the blips and not the draw list: the match has not started, so nothing is drawn,
    // yet the contacts are gathered.
    EXPECT_EQ(hud->blips.size(), 1u);
}

}  // namespace
}  // namespace fps::test
