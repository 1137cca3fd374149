// Orders by the use button: use on a friendly follower in reach gives it one
// order per press; use while looking at open ground beyond the reach sends
// the followers there, at most every 0.5 s.

#include <vector>

#include "PlayerFixture.h"
#include "kit/NpcLayers.h"
#include "kit/NpcTestAgent.h"

namespace fps::test {
namespace {

// A squad member that counts the orders it is given.
class OrderedAgent : public NpcTestAgent, public SquadMember {
public:
    bool followOnUse = true;
    int commands = 0;
    bool FollowOnUse() const override { return followOnUse; }
    void CommandNPC() override { ++commands; }
};

// The registry's side of a move order, recorded with its game time.
class RecordedOrders : public Behaviour, public SquadOrders {
public:
    std::vector<float> times;
    std::vector<Vector3> points;
    void MoveFollowers(Vector3 point) override {
        times.push_back(Time::time());
        points.push_back(point);
    }
};

class PlayerOrdersTest : public PlayerFixture {
protected:
    void SetUp() override {
        orders = GameObject::Create("NPC Manager")->AddComponent<RecordedOrders>();
        Build();
        Seconds(1.0);  // past the motor's sprint stop, which makes the player busy at first
    }

    // A squad member's body 1.5 m in front of the camera, inside the use reach.
    OrderedAgent* MemberInReach(int faction, bool followOnUse) {
        GameObject* go = Box("Member", {0, 1.65f, 1.5f}, {0.6f, 0.6f, 0.4f}, kLayerNpcBody);
        auto* a = go->AddComponent<OrderedAgent>();
        a->factionNum = faction;
        a->followOnUse = followOnUse;
        return a;
    }

    // Taps use: down for one frame, up for `upFrames`.
    void TapUse(int upFrames) {
        Hold(InputButton::Use);
        Frames(1);
        Hold(InputButton::Use, false);
        Frames(upFrames);
    }

    RecordedOrders* orders = nullptr;
};

TEST_F(PlayerOrdersTest, UseOnAFriendlyFollowerGivesOneOrderPerPress) {
    struct Case {
        const char* name;
        int faction;
        bool followOnUse;
        int expected;  // orders after one long press and two taps
    };
    const Case cases[] = {{"Friend", 1, true, 3}, {"Enemy", 2, true, 0}, {"FriendWhoTakesNoOrders", 1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedAgent* member = MemberInReach(c.faction, c.followOnUse);
        Frames(1);
        HoldFor(InputButton::Use, 1.0);
        EXPECT_EQ(member->commands, c.expected ? 1 : 0) << "held for a second: one order";
        Seconds(0.6);
        TapUse(30);
        TapUse(30);
        EXPECT_EQ(member->commands, c.expected);
        EXPECT_TRUE(orders->times.empty()) << "a member in reach is not open ground";
        Destroy(member->gameObject());
        Frames(1);
    }
}

TEST_F(PlayerOrdersTest, UseOnOpenGroundSendsTheFollowersThereAtMostEveryHalfSecond) {
    Box("Ground", {0, 1.5f, 20}, {40, 6, 1});  // layer 0, well beyond the reach
    Frames(1);
    // A press every 0.1 s for 2 s.
    for (int i = 0; i < 20; ++i) TapUse(4);
    ASSERT_GE(orders->times.size(), 2u);
    EXPECT_NEAR(orders->points.front().z, 19.5f, 0.01f) << "the point the player looks at";
    for (size_t i = 1; i < orders->times.size(); ++i) {
        const float gap = orders->times[i] - orders->times[i - 1];
        EXPECT_GT(gap, 0.5f) << i;
        EXPECT_LE(gap, 0.5f + 0.1f + kStep + 1e-3f) << i << ": the first press after the half second orders";
    }
    EXPECT_EQ(orders->times.size(), 4u);
}

}  // namespace
}  // namespace fps::test
