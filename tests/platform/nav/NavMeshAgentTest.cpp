// The nav components: geometry collected from a level's colliders, the
// surface that bakes it (or loads the cache), and agents that walk the
// result and write their position back to their transforms.

#include <cmath>

#include "platform/nav/NavFixtures.h"
#include "platform/engine/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// Builds levels from real game objects with colliders, lets the surface bake them, and checks how
// agents react as the engine steps. Tests call BuildLevel first, then AddAgent, then the inherited
// Step and StepFor, which move the agents and answer path requests. The fixture keeps the level's
// root so that a test can activate it later. Agents find the mesh through the shared
// NavigationSystem, so they need no pointer to the surface.
class NavMeshAgentTest : public EngineFixture {
protected:
    void SetUp() override { Debug::SetEcho(false); }

    // A 20 m floor (top at y = 0) and a wall along x = 3 from z = -10 to 5.
    NavMeshSurface* BuildLevel(bool bake = true) {
        level = GameObject::Create("Level");
        // Goes inactive before the surface is added, so no bake runs until the test calls
        // SetActive(true). Tests use that gap to place an agent without a mesh or to set the cache
        // file.
        if (!bake) level->SetActive(false);
        GameObject* floor = GameObject::Create("Floor", level->transform());
        floor->transform()->setPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->setSize({20, 1, 20});
        GameObject* wall = GameObject::Create("Wall", level->transform());
        wall->transform()->setPosition({3, 1, -2.5f});
        wall->AddComponent<BoxCollider>()->setSize({0.4f, 2, 15});
        // Added last: on an active level the mesh is ready when this returns, so both colliders
        // must already exist.
        return level->AddComponent<NavMeshSurface>();
    }

    // Sets the position before adding the component, because the agent looks for the mesh as soon
    // as it is added.
    NavMeshAgent* AddAgent(Vector3 at) {
        GameObject* go = GameObject::Create("Agent");
        go->transform()->setPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }

    // Null until BuildLevel runs.
    GameObject* level = nullptr;
};

TEST_F(NavMeshAgentTest, CollectsOnlyEnabledSolidBoxesAndMeshesUnderTheRoot) {
    GameObject* root = GameObject::Create("Root");
    auto add = [&](const char* name) { return GameObject::Create(name, root->transform()); };
    add("Box")->AddComponent<BoxCollider>();
    add("Trigger")->AddComponent<BoxCollider>()->setIsTrigger(true);
    add("Disabled")->AddComponent<BoxCollider>()->setEnabled(false);
    GameObject* hidden = add("Hidden");
    hidden->AddComponent<BoxCollider>();
    hidden->SetActive(false);
    add("Ball")->AddComponent<SphereCollider>();
    add("Body")->AddComponent<CapsuleCollider>();
    GameObject* other = add("OtherLayer");
    other->setLayer(13);
    other->AddComponent<BoxCollider>();
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    mesh->indices = {0, 1, 2};
    add("Mesh")->AddComponent<MeshCollider>()->setMesh(mesh);
    GameObject::Create("Outside")->AddComponent<BoxCollider>();

    NavMeshGeometry all;
    EXPECT_EQ(CollectNavMeshGeometry(*root->transform(), all), 3);  // box, other layer, mesh
    EXPECT_EQ(all.TriangleCount(), 12 + 12 + 1);
    // Mask 1 has just bit 0 set, so the box on layer 13 drops out and the plain box and the mesh
    // remain.
    NavMeshGeometry layer0;
    EXPECT_EQ(CollectNavMeshGeometry(*root->transform(), layer0, LayerMask{1}), 2);
}

TEST_F(NavMeshAgentTest, RotatedScaledBoxesFaceOutwards) {
    GameObject* root = GameObject::Create("Root");
    GameObject* box = GameObject::Create("Box", root->transform());
    box->transform()->setPosition({1, 2, 3});
    box->transform()->setEulerAngles({20, 35, -10});
    box->transform()->setLocalScale({2, 1, 3});
    box->AddComponent<BoxCollider>()->setCenter({0.1f, 0.2f, 0});
    NavMeshGeometry g;
    CollectNavMeshGeometry(*root->transform(), g);
    // The collider's centre is offset in local space, so it must go through the same scale,
    // rotation and translation as the corners.
    const Vector3 centre = box->transform()->TransformPoint({0.1f, 0.2f, 0});
    ASSERT_EQ(g.TriangleCount(), 12);
    for (int t = 0; t < 12; ++t) {
        const Vector3 a = g.vertices[static_cast<size_t>(g.indices[3 * t])];
        const Vector3 b = g.vertices[static_cast<size_t>(g.indices[3 * t + 1])];
        const Vector3 c = g.vertices[static_cast<size_t>(g.indices[3 * t + 2])];
        // The cross product gives the side the winding faces. It must point away from the box's
        // centre, since the bake takes down-facing triangles for no ground.
        const Vector3 front = Vector3::Cross(b - a, c - a);
        EXPECT_GT(Vector3::Dot(front, (a + b + c) / 3.0f - centre), 0) << "triangle " << t;
    }
}

TEST_F(NavMeshAgentTest, TheSurfaceBakesItsLevelAndAgentsStandOnIt) {
    NavMeshSurface* surface = BuildLevel();
    ASSERT_TRUE(surface->navMesh());
    EXPECT_EQ(surface->colliderCount(), 2);
    EXPECT_EQ(NavigationSystem::Current()->navMesh(), surface->navMesh());

    struct Case {
        Vector3 at;
        bool onMesh;
    };
    // Half a metre above the floor still snaps to the mesh; 4 m past the floor's edge or 3 m above
    // it does not.
    for (const Case& c : {Case{{0, 0, 0}, true}, Case{{-5, 0.5f, 4}, true}, Case{{0, 0, 14}, false},
                          Case{{0, 3, 0}, false}}) {
        NavMeshAgent* a = AddAgent(c.at);
        EXPECT_EQ(a->isOnNavMesh(), c.onMesh) << c.at.x << "," << c.at.y << "," << c.at.z;
        if (!c.onMesh) {
            EXPECT_FALSE(a->SetDestination({0, 0, 0}));
        }
    }
}

TEST_F(NavMeshAgentTest, AnAgentWalksRoundTheWallAndWritesItsPositionBack) {
    BuildLevel();
    NavMeshAgent* a = AddAgent({0, 0, -5});
    a->setSpeed(4);
    ASSERT_TRUE(a->SetDestination({6, 0, -5}));
    // The request is accepted at once but answered during a step, so there is no path yet.
    EXPECT_FALSE(a->hasPath());
    Step(1.0 / 30);
    EXPECT_TRUE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    const float first = a->remainingDistance();
    // The straight line is 6 m but crosses the wall. Two legs by way of (3, 5) are about 10.4 m
    // each, near 21 m in all, so 12 m tells the detour from a path through the wall.
    EXPECT_GT(first, 12.0f) << "round the wall's end at z = 5";
    StepFor(1.0, 1.0 / 30);
    EXPECT_LT(a->remainingDistance(), first - 2.0f);
    EXPECT_GT(a->velocity().magnitude(), 1.0f);
    const Vector3 v = a->velocity();
    // A dot product of 0.7 allows about 45 degrees between heading and velocity, as the agent may
    // still be turning.
    EXPECT_GT(Vector3::Dot(a->transform()->forward(), Vector3(v.x, 0, v.z).normalized()), 0.7f)
        << "the heading follows the velocity";
    EXPECT_EQ(a->transform()->position(), a->nextPosition());
    StepFor(12.0, 1.0 / 30);
    EXPECT_LT(Horizontal(a->transform()->position(), {6, 0, -5}), 0.3f);
}

TEST_F(NavMeshAgentTest, StoppedAgentsBrakeAndResume) {
    BuildLevel();
    NavMeshAgent* a = AddAgent({-8, 0, -8});
    // Strong braking brings the agent to rest well within the half second before its position is
    // recorded.
    a->setAcceleration(50);
    a->SetDestination({-8, 0, 8});
    StepFor(1.0, 1.0 / 30);
    a->setIsStopped(true);
    StepFor(0.5, 1.0 / 30);
    const Vector3 held = a->transform()->position();
    StepFor(1.0, 1.0 / 30);
    EXPECT_LT(Vector3::Distance(held, a->transform()->position()), 0.01f);
    EXPECT_TRUE(a->hasPath()) << "the path is kept";
    a->setIsStopped(false);
    StepFor(1.0, 1.0 / 30);
    EXPECT_GT(a->transform()->position().z, held.z + 1.0f);
}

TEST_F(NavMeshAgentTest, MovingTheTransformTakesTheAgentAlong) {
    BuildLevel();
    NavMeshAgent* a = AddAgent({-5, 0, 0});
    a->transform()->setPosition({-6, 0, 6});
    // The transform was moved directly, without Warp; the agent picks the change up in the next
    // step.
    Step(1.0 / 30);
    EXPECT_LT(Horizontal(a->nextPosition(), {-6, 0, 6}), 0.01f);
    EXPECT_TRUE(a->Warp({-7, 0, -7}));
    // Warp needs no step: the transform has moved by the time it returns.
    EXPECT_LT(Horizontal(a->transform()->position(), {-7, 0, -7}), 0.01f);
    EXPECT_FALSE(a->Warp({40, 0, 0}));

    // An agent that starts off the mesh gets on when its object is moved there.
    NavMeshAgent* off = AddAgent({0, 0, 30});
    EXPECT_FALSE(off->isOnNavMesh());
    off->transform()->setPosition({-2, 0, 0});
    Step(1.0 / 30);
    EXPECT_TRUE(off->isOnNavMesh());
}

TEST_F(NavMeshAgentTest, AgentsFollowTheSurfaceBeingSwitchedOnAndOff) {
    NavMeshSurface* surface = BuildLevel(false);
    NavMeshAgent* a = AddAgent({0, 0, 0});
    EXPECT_FALSE(a->isOnNavMesh()) << "no mesh yet";
    // Set while there is no mesh to walk on; the value must survive until the agent joins one.
    a->setSpeed(2.5f);
    level->SetActive(true);
    ASSERT_TRUE(surface->navMesh());
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_FLOAT_EQ(a->speed(), 2.5f);
    // Losing the surface takes the agent off the mesh, and enabling it again puts the agent back
    // without a call on the agent.
    surface->setEnabled(false);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(NavigationSystem::Current()->navMesh(), nullptr);
    surface->setEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    a->setEnabled(false);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(NavigationSystem::Current()->agentCount(), 0);
}

TEST_F(NavMeshAgentTest, ASecondBakeOfTheSameLevelComesFromTheCache) {
    TempFolder dir;
    NavMeshSurface* surface = BuildLevel(false);
    // Must be set before activation, which bakes and writes the file that the second bake then
    // loads.
    surface->cacheFile = dir.path() / "level.navcache";
    level->SetActive(true);
    ASSERT_TRUE(surface->navMesh());
    EXPECT_EQ(surface->source(), NavMeshSource::Baked);
    ASSERT_TRUE(surface->Bake());
    EXPECT_EQ(surface->source(), NavMeshSource::Cache);
    NavMeshAgent* a = AddAgent({0, 0, 0});
    EXPECT_TRUE(a->isOnNavMesh());
}

}  // namespace
}  // namespace fps::test
