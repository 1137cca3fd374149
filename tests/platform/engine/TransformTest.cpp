// The transform hierarchy: world and local poses, reparenting, lookups.

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// Builds a three-level chain of objects, changes one link and reads the result through another, so
// that a pose cached at any level would show up as stale. The checks compare floats per component
// with a small tolerance, because rotations do not give exact results. Each test starts from a
// newly built chain, and within a test the steps depend on the poses set before them.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class Hierarchy : public EngineFixture {
protected:
    Hierarchy() {
        // The order matters: each object is created under the transform made on the line before.
        parent = GameObject::Create("Parent")->transform();
        child = GameObject::Create("Child", parent)->transform();
        grandchild = GameObject::Create("Hand", child)->transform();
    }
    Transform* parent;
    Transform* child;
    Transform* grandchild;
};

TEST_F(Hierarchy, ChildFollowsParentPoseAndScale) {
    parent->setPosition({10, 0, 0});
    parent->setRotation(Quaternion::Euler(0, 90, 0));
    parent->setLocalScale({2, 2, 2});
    child->setLocalPosition({0, 0, 1});
    // The local offset is scaled, turned and then moved: (0, 0, 1) becomes (0, 0, 2), the 90
    // degree yaw takes +z to +x for (2, 0, 0), and adding (10, 0, 0) gives (12, 0, 0).
    ExpectNear(child->position(), {12, 0, 0});
    ExpectNear(child->forward(), {1, 0, 0});
    ExpectNear(child->lossyScale(), {2, 2, 2});
    // The inverse undoes the steps backwards: 12 - 10 = 2 along x, turned back onto z, halved to
    // 1.
    ExpectNear(parent->InverseTransformPoint(child->position()), {0, 0, 1});
    ExpectNear(parent->TransformPoint({0, 1, 0}), {10, 2, 0});
    // Directions ignore position and scale, so the result stays one unit long under a scale of 2.
    ExpectNear(parent->TransformDirection(Vector3::forward), {1, 0, 0});
    ExpectNear(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST_F(Hierarchy, SettingWorldValuesUnderARotatedParent) {
    parent->setPosition({1, 2, 3});
    parent->setRotation(Quaternion::Euler(0, 90, 0));
    child->setPosition({5, 5, 5});
    ExpectNear(child->position(), {5, 5, 5});
    child->setRotation(Quaternion::identity);
    ExpectNear(child->forward(), {0, 0, 1});
    // The child must cancel the parent's yaw of 90, which is -90 locally and is reported as 270.
    ExpectNear(child->localEulerAngles(), {0, 270, 0});
}

TEST_F(Hierarchy, SetParentKeepsWorldPoseByDefault) {
    parent->setPosition({0, 0, 5});
    Transform* loose = GameObject::Create("Loose")->transform();
    loose->setPosition({1, 1, 1});
    loose->SetParent(parent);
    ExpectNear(loose->position(), {1, 1, 1});
    // The local value is worked out from the kept world position: z is 1 - 5 = -4.
    ExpectNear(loose->localPosition(), {1, 1, -4});
    // Passing false keeps the local values instead, so (1, 1, -4) is now read as the world
    // position.
    loose->SetParent(nullptr, false);
    ExpectNear(loose->position(), {1, 1, -4});
}

TEST_F(Hierarchy, RootChildOfDetachAndFind) {
    EXPECT_EQ(grandchild->root(), parent);
    EXPECT_TRUE(grandchild->IsChildOf(parent));
    // A transform counts as a child of itself, which callers must allow for.
    EXPECT_TRUE(parent->IsChildOf(parent));
    EXPECT_FALSE(parent->IsChildOf(child));
    EXPECT_EQ(parent->Find("Child/Hand"), grandchild);
    EXPECT_EQ(parent->Find("Hand"), nullptr) << "Find looks at direct children unless given a path";
    EXPECT_EQ(child->Find("Hand"), grandchild);
    // Moving the parent first gives the child a world position that detaching could lose.
    parent->setPosition({3, 0, 0});
    parent->DetachChildren();
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(parent->childCount(), 0);
    ExpectNear(child->position(), {3, 0, 0});
}

TEST_F(Hierarchy, ParentingUnderADescendantIsRefused) {
    // Accepting this would close the chain into a loop with no root, so the call leaves the parent
    // where it was.
    parent->SetParent(grandchild);
    EXPECT_EQ(parent->parent(), nullptr);
}

TEST_F(Hierarchy, VersionChangesWhenAnAncestorMoves) {
    auto v = grandchild->version();
    // Reading twice proves that the read itself does not change the version.
    EXPECT_EQ(grandchild->version(), v);
    parent->setPosition({0, 1, 0});
    EXPECT_NE(grandchild->version(), v);
}

TEST_F(Hierarchy, LookAtRotateAndTranslate) {
    // Without a parent, local and world space coincide for the steps below.
    child->SetParent(nullptr);
    child->setPosition(Vector3::zero);
    child->LookAt(Vector3(0, 0, -10));
    ExpectNear(child->forward(), {0, 0, -1});
    child->setRotation(Quaternion::identity);
    child->Rotate({0, 90, 0});
    ExpectNear(child->forward(), {1, 0, 0});
    child->Translate({0, 0, 2});  // along its own forward
    ExpectNear(child->position(), {2, 0, 0});
    // World space ignores the facing along +x, so only z grows.
    child->Translate({0, 0, 2}, Space::World);
    ExpectNear(child->position(), {2, 0, 2});
    // A yaw of 90 about the origin maps (x, z) to (z, -x), so (2, 2) becomes (2, -2).
    child->RotateAround(Vector3::zero, Vector3::up, 90);
    ExpectNear(child->position(), {2, 0, -2});
}

TEST_F(Hierarchy, ReparentingUnderAnInactiveObjectDisables) {
    struct Flag : Behaviour {
        int disabled = 0;
        void OnDisable() override { ++disabled; }
    };
    auto* f = GameObject::Create("F")->AddComponent<Flag>();
    // The parent is inactive before the move, so the reparenting alone has to trigger OnDisable,
    // exactly once.
    parent->gameObject()->SetActive(false);
    f->transform()->SetParent(parent);
    EXPECT_EQ(f->disabled, 1);
    EXPECT_FALSE(f->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace fps::test
