// Colliders as components: they follow their objects, layers and active
// state, and queries report the collider that was hit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/physics/Physics.h"
#include "support/EngineFixture.h"

namespace fps::test {
namespace {

class Colliders : public EngineFixture {
protected:
    // Creates an object with one collider. Position and layer are set before the component is
    // added, so the collider is created with both in place; tests that change them later check the
    // updates.
    template <class C>
    C* Make(const char* name, Vector3 pos, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->setPosition(pos);
        go->setLayer(layer);
        return go->AddComponent<C>();
    }
};

TEST_F(Colliders, EachShapeIsHitAndReportsItsCollider) {
    auto* box = Make<BoxCollider>("Box", {0, 0, 10});
    auto* sphere = Make<SphereCollider>("Sphere", {5, 0, 10});
    auto* capsule = Make<CapsuleCollider>("Capsule", {-5, 0, 10});
    auto mesh = std::make_shared<TriangleMesh>();
    // A floor quad at y = -1 facing up (clockwise seen from above).
    mesh->vertices = {{-50, -1, -50}, {-50, -1, 50}, {50, -1, 50}, {50, -1, -50}};
    // Two triangles share the diagonal from vertex 0 to vertex 2. The winding matters, because a
    // ray hits a mesh from its front side: reversed, the ray from above would miss.
    mesh->indices = {0, 1, 2, 0, 2, 3};
    auto* floor = GameObject::Create("Floor")->AddComponent<MeshCollider>();
    floor->setMesh(mesh);

    struct Case {
        Vector3 origin, dir;
        Collider* expected;
        float distance;
    };
    // The default box, sphere and capsule reach 0.5 from their centres, so a ray towards z = 10
    // travels 9.5. The floor ray starts at (20, 5, 20), clear of the other shapes, and drops from
    // 5 to -1.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, box, 9.5f},
        {{5, 0, 0}, {0, 0, 1}, sphere, 9.5f},
        {{-5, 0, 0}, {0, 0, 1}, capsule, 9.5f},
        {{20, 5, 20}, {0, -1, 0}, floor, 6.0f},
    };
    for (const Case& c : cases) {
        Hit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.dir, hit)) << c.expected->name();
        EXPECT_EQ(hit.collider, c.expected);
        EXPECT_EQ(hit.gameObject(), c.expected->gameObject());
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
    }
}

TEST_F(Colliders, MovedObjectIsSeenByTheNextQuery) {
    auto* box = Make<BoxCollider>("Box", {0, 0, 10});
    Hit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // No frame is stepped between a change and the next query, so the query itself has to pick up
    // the new transform.
    box->transform()->setPosition({0, 0, 20});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3);
    // A Z scale of 4 makes the half depth 2, and the near face moves to 18.
    box->transform()->setLocalScale({1, 1, 4});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 18.0f, 1e-3);
    // Size and scale multiply: 2 times 4 is a depth of 8, so the face is at 20 - 4 = 16.
    box->setSize({1, 1, 2});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 16.0f, 1e-3);
}

TEST_F(Colliders, ParentMovingCarriesChildColliders) {
    GameObject* root = GameObject::Create("Root");
    GameObject* part = GameObject::Create("Head", root->transform());
    part->transform()->setLocalPosition({0, 0, 5});
    part->AddComponent<SphereCollider>();
    // The root moves after the child's collider exists. The sphere is then at 10 + 5 = 15, and its
    // surface at 14.5.
    root->transform()->setPosition({0, 0, 10});
    Hit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3);
}

TEST_F(Colliders, LayerMaskFollowsTheObjectLayer) {
    auto* box = Make<BoxCollider>("Box", {0, 0, 10}, 8);
    Hit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask{1} << 8));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask{1} << 9));
    // The collider already exists, so changing the object's layer has to reach its physics body
    // too.
    box->gameObject()->setLayer(9);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask{1} << 9));
    box->gameObject()->setLayer(kIgnoreRaycastLayer);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << "the default mask leaves out Ignore Raycast";
}

TEST_F(Colliders, DisabledDeactivatedAndDestroyedCollidersLeaveTheWorld) {
    auto* box = Make<BoxCollider>("Box", {0, 0, 10});
    Hit hit;
    // Disabling the component and deactivating its object are separate switches, and either one
    // must take the collider out of queries. Both are back on before Destroy, so the hit that
    // follows shows that destruction waits for the end of the frame.
    box->setEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box->setEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box->gameObject()->SetActive(true);
    Destroy(box->gameObject());
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << "still there until the end of the frame";
    Step();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The count shows that the collider was also unregistered, not merely skipped by the ray.
    EXPECT_EQ(engine.Service<PhysicsScene>().colliderCount(), 0);
}

TEST_F(Colliders, TriggersFollowTheGlobalSwitchUnlessAsked) {
    auto* box = Make<BoxCollider>("Zone", {0, 0, 10});
    box->setIsTrigger(true);
    Hit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The argument of the call overrides the global switch, which is still on here.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    Physics::queriesHitTriggers = false;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The switch is global and outlives the test, so it is put back. The checks before it are
    // EXPECTs, which do not leave the function early.
    Physics::queriesHitTriggers = true;
}

TEST_F(Colliders, RaycastAllIsSortedAndNamesEachCollider) {
    // Created in the order far, near, mid, so a result in creation order would fail.
    auto* far = Make<BoxCollider>("Far", {0, 0, 30});
    auto* near = Make<BoxCollider>("Near", {0, 0, 10});
    auto* mid = Make<SphereCollider>("Mid", {0, 0, 20});
    std::vector<Hit> hits;
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, hits), 3);
    EXPECT_EQ(hits[0].collider, near);
    EXPECT_EQ(hits[1].collider, mid);
    EXPECT_EQ(hits[2].collider, far);
}

TEST_F(Colliders, IgnoredPairsChangeCharacterMovesButNotQueries) {
    auto* wall = Make<BoxCollider>("Wall", {0, 1, 3});
    wall->setSize({10, 4, 1});
    auto* body = Make<CapsuleCollider>("Player", {0, 1, 0});
    CharacterCapsule cap{0.4f, 1.8f};
    // The wall's face is at z = 2.5, so a blocked character stays well below the 5 m asked for.
    // Passing body keeps the character's own collider, which it starts inside, from stopping it.
    CharacterMoveResult blocked = Physics::MoveCharacter(cap, {0, 1, 0}, {0, 0, 5}, {}, body);
    EXPECT_LT(blocked.newPosition.z, 2.6f);
    Physics::IgnoreCollision(wall, body);
    EXPECT_TRUE(Physics::GetIgnoreCollision(wall, body));
    CharacterMoveResult through = Physics::MoveCharacter(cap, {0, 1, 0}, {0, 0, 5}, {}, body);
    EXPECT_NEAR(through.newPosition.z, 5.0f, 1e-3);
    Hit hit;
    // The ray comes from behind the player, so the player is the first hit although the pair is
    // ignored.
    EXPECT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, body) << "queries still see everything";
}

TEST_F(Colliders, OverlapSphereReturnsTheTouchedColliders) {
    auto* a = Make<SphereCollider>("A", {1, 0, 0});
    Make<SphereCollider>("B", {10, 0, 0});
    // The sphere around x = 1 starts at 0.5, inside the query radius of 1, though its centre is
    // right at that radius. The one at x = 10 is far out of reach.
    std::vector<Collider*> found = Physics::OverlapSphere({0, 0, 0}, 1.0f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], a);
}

TEST_F(Colliders, BoundsFollowTheTransform) {
    auto* box = Make<BoxCollider>("Box", {3, 0, 0});
    Vector3 mn, mx;
    ASSERT_TRUE(box->GetBounds(mn, mx));
    // The tolerance is wider than for hits, so bounds with a small margin around the box still
    // pass.
    EXPECT_NEAR(mn.x, 2.5f, 0.05f);
    EXPECT_NEAR(mx.x, 3.5f, 0.05f);
    box->setEnabled(false);
    // A disabled collider has no bounds to give; callers must check the result before using the
    // two corners.
    EXPECT_FALSE(box->GetBounds(mn, mx));
}

// Setting a collider's size to what it already is must leave its body alone:
// the player's capsule is set every frame, and each rebuild used to take the
// body out of the broadphase and put it back, which every few frames made
// the whole tree be rebuilt.
TEST_F(Colliders, UnchangedShapeKeepsItsBodyAndAResizeIsSeenAtOnce) {
    auto* box = Make<BoxCollider>("Box", {0, 0, 10});
    auto* sphere = Make<SphereCollider>("Sphere", {5, 0, 10});
    auto* capsule = Make<CapsuleCollider>("Capsule", {-5, 0, 10});
    const std::function<void()> sameValues[] = {
        [&] { box->setSize(box->size()); },
        [&] { box->setCenter(box->center()); },
        [&] { sphere->setRadius(sphere->radius()); },
        [&] { capsule->setHeight(capsule->height()); },
        [&] { capsule->setRadius(capsule->radius()); },
        [&] { capsule->setCenter(capsule->center()); },
    };
    PhysicsWorld& world = Physics::world();
    const PhysicsWorldStats before = world.stats();
    for (int frame = 0; frame < 200; ++frame)
        for (const auto& set : sameValues) set();
    EXPECT_EQ(world.stats().bodiesLinked, before.bodiesLinked) << "unchanged shapes went through a fresh proxy";

    // A real change of size is seen by the next query, near faces included:
    // a wall grown from its default size is struck where it now stands.
    capsule->setHeight(4.0f);
    capsule->setCenter({0, 1, 0});
    Hit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 2.9f, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, capsule);
    box->setSize({20, 20, 1});
    ASSERT_TRUE(Physics::Raycast({0, 6, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_EQ(world.stats().broadphaseRebuilds, before.broadphaseRebuilds) << "a resize never rebuilds the tree";
}

// A walking NPC's hitbox moves a little every frame. Its box in the
// broadphase is filed anew only once the shape has left it (it has some
// slack), yet every shot at it is as exact as before: struck at its true
// surface where it stands now, missed just beside it on either side.
TEST_F(Colliders, AWalkingHitboxIsRefiledNowAndThenAndShotsAtItStayExact) {
    auto* capsule = Make<CapsuleCollider>("Hitbox", {0, 0, 10});
    const float r = capsule->radius();
    PhysicsWorld& world = Physics::world();
    const std::uint64_t before = world.stats().boundsUpdates;
    std::vector<Hit> hits;
    constexpr float kStride = 0.025f;  // 1.5 m/s at 60 frames a second
    constexpr int kFrames = 80;
    for (int frame = 1; frame <= kFrames; ++frame) {
        const float x = kStride * static_cast<float>(frame);
        capsule->transform()->setPosition({x, 0, 10});
        SCOPED_TRACE(frame);
        Hit hit;
        ASSERT_TRUE(Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.collider, capsule);
        EXPECT_NEAR(hit.distance, 10.0f - r, 1e-4f);
        // Sideways from the right, grazing past: the first hit is its side.
        ASSERT_TRUE(Physics::Raycast({x + 5, 0, 10}, {-1, 0, 0}, hit));
        EXPECT_NEAR(hit.distance, 5.0f - r, 1e-4f);
        // Just beside its surface, ahead of it and on the side it comes from.
        for (const float missX : {x + r + 0.01f, x - r - 0.01f}) {
            EXPECT_FALSE(Physics::Raycast({missX, 0, 0}, {0, 0, 1}, hit)) << missX - x;
            EXPECT_EQ(Physics::RaycastAll({missX, 0, 0}, {0, 0, 1}, hits), 0) << missX - x;
        }
    }
    const std::uint64_t refiled = world.stats().boundsUpdates - before;
    EXPECT_GE(refiled, 1u) << "it walked 2 m";
    EXPECT_LE(refiled, 8u) << "filed anew on most of its " << kFrames << " steps";
}

// A turning NPC carries its hitboxes round; one set off its object's centre
// (a sphere 2 m out) goes round a circle. Its moves are worked out only when
// a query comes near it, and every kind of query finds it where it is now:
// rays from above, a sphere cast, an overlap and its bounds; where it was a
// few frames ago there is nothing.
TEST_F(Colliders, ATurningHitboxOffItsCentreIsFoundWhereItIsNow) {
    auto* sphere = Make<SphereCollider>("Head", {0, 0, 0});
    sphere->setRadius(0.3f);
    sphere->setCenter({0, 0, 2});
    const auto where = [](int frame) {
        const float a = 3.0f * static_cast<float>(frame) * Mathf::Deg2Rad;
        return Vector3(2.0f * std::sin(a), 0.0f, 2.0f * std::cos(a));
    };
    for (int frame = 1; frame <= 120; ++frame) {
        sphere->transform()->setRotation(Quaternion::Euler(0, 3.0f * static_cast<float>(frame), 0));
        const Vector3 now = where(frame), before = where(frame - 5);
        SCOPED_TRACE(frame);
        Hit hit;
        ASSERT_TRUE(Physics::Raycast(now + Vector3(0, 5, 0), Vector3::down, hit));
        EXPECT_EQ(hit.collider, sphere);
        EXPECT_NEAR(hit.distance, 4.7f, 1e-4f);
        EXPECT_FALSE(Physics::Raycast(before + Vector3(0, 5, 0), Vector3::down, hit)) << "where it was";
        ASSERT_TRUE(Physics::SphereCast(now + Vector3(0, 5, 0), 0.1f, Vector3::down, hit));
        EXPECT_NEAR(hit.distance, 4.6f, 1e-3f);
        const std::vector<Collider*> found = Physics::OverlapSphere(now + Vector3(0.35f, 0, 0), 0.1f);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], sphere);
        EXPECT_TRUE(Physics::OverlapSphere(before, 0.05f).empty()) << "where it was";
        Vector3 mn, mx;
        ASSERT_TRUE(sphere->GetBounds(mn, mx));
        EXPECT_NEAR(mn.x, now.x - 0.3f, 1e-3f);
        EXPECT_NEAR(mx.z, now.z + 0.3f, 1e-3f);
    }
}

}  // namespace
}  // namespace fps::test
