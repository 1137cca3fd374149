// The check flight finds its first hit with path queries instead of a ray
// per step; it must give exactly the points of the plain step-by-step flight
// in every kind of scene.

#include <gtest/gtest.h>

#include <functional>

#include "ballistics/BallisticFlight.h"
#include "BallisticsFixture.h"
#include "NaiveFlight.h"

namespace fps::test {
namespace {

// Each test puts colliders in the scene, places the fire transform and hands a record to Compare,
// which flies the same shot twice and demands the same hit step and the same points. The counters
// then show that the agreement was not reached by shots that all missed.
class FastFlight : public BallisticsFixture {
protected:
    // A level like the game's: a mesh floor and 500 boxes, spheres and capsules.
    void BuildLevel(std::uint32_t seed) {
        auto mesh = std::make_shared<TriangleMesh>();
        mesh->vertices = {{-600, 0, -600}, {-600, 0, 600}, {600, 0, 600}, {600, 0, -600}};
        // Both triangles face up: for the first, (0, 0, 1200) x (1200, 0, 1200) points to +y.
        // Reversing the index order would turn the floor's face downwards.
        mesh->indices = {0, 1, 2, 0, 2, 3};
        GameObject::Create("Floor")->AddComponent<MeshCollider>()->setMesh(mesh);
        RandomGenerator rng(seed);
        for (int i = 0; i < 500; ++i) {
            GameObject* go = GameObject::Create("Prop");
            // Braces evaluate their elements left to right, so x, y and z are drawn from the
            // generator in that order.
            go->transform()->setPosition({rng.Range(-300.0f, 300.0f), rng.Range(0.0f, 20.0f), rng.Range(10.0f, 600.0f)});
            go->transform()->setRotation(Quaternion::Euler(0, rng.Range(0.0f, 360.0f), rng.Range(-20.0f, 20.0f)));
            // 3 and 4 share no factor, so within every 12 props each of the three shapes lands
            // once on each of the layers 0 to 3. A layer mask therefore never removes a whole
            // shape from the level.
            go->setLayer(i % 4);
            switch (i % 3) {
                case 0: go->AddComponent<BoxCollider>()->setSize({rng.Range(0.5f, 8.0f), rng.Range(0.5f, 12.0f), rng.Range(0.5f, 8.0f)}); break;
                case 1: go->AddComponent<SphereCollider>()->setRadius(rng.Range(0.3f, 4.0f)); break;
                default: {
                    auto* c = go->AddComponent<CapsuleCollider>();
                    // The ranges allow a height below twice the radius, such as 1.0 high with a
                    // radius of 0.9.
                    c->setRadius(rng.Range(0.3f, 1.0f));
                    c->setHeight(rng.Range(1.0f, 4.0f));
                }
            }
        }
    }

    // Both flights start from the transform as it stands at the call, so it has to be placed
    // first. The checks are EXPECTs, so one bad shot does not stop the rest of a table or series;
    // `where` names the shot in the failure text.
    void Compare(const BulletProperties& record, float zeroDistance, LayerMask mask, const std::string& where) {
        NaiveFlightResult naive = NaiveCheckFlight(fire->position(), fire->rotation(), record, zeroDistance, mask);
        ShotSetup shot = MakeShotSetup(fire->position(), fire->rotation(), record, zeroDistance);
        std::vector<BulletPoint> fast;
        Hit hit;
        const int step = RunCheckFlight(shot, mask, fast, hit);
        EXPECT_EQ(step, naive.hitStep) << where;
        ExpectSamePoints(naive.points, fast, where);
        ++compared;
        // Adds 1 when the step-by-step flight hit something; a hitStep of -1 means it reached the
        // end of its life.
        hits += naive.hitStep >= 0;
    }

    // Googletest builds a new fixture object for each test, so both counters start at 0 every
    // time.
    int compared = 0;
    int hits = 0;
};

TEST_F(FastFlight, SameAsTheStepByStepFlightInSmallScenes) {
    // The trailing fields have defaults, so a row lists values only up to the last one it changes.
    // The scene function receives the fixture, which lets rows without captures use its helpers.
    struct Case {
        const char* name;
        std::function<void(FastFlight&)> scene;
        Vector3 firePosition;
        Vector3 fireEuler;
        float velocity = 500;
        float mass = 16;
        float lifeTime = 3;
        LayerMask mask = kAllLayers;
        float zeroAngle = 0;  // zero angle of the 200 m entry, degrees
    };
    // Matches the signature of a scene function, so rows can name it directly or, as the far tower
    // does, capture it and add to it.
    auto floor = [](FastFlight& f) {
        auto mesh = std::make_shared<TriangleMesh>();
        mesh->vertices = {{-500, 0, -500}, {-500, 0, 500}, {500, 0, 500}, {500, 0, -500}};
        mesh->indices = {0, 1, 2, 0, 2, 3};
        GameObject::Create("Floor")->AddComponent<MeshCollider>()->setMesh(mesh);
        (void)f;
    };
    // The distances follow from steps of 0.01 s: at 500 m/s a step is 5 m, so walls at 5 and 15 m
    // lie exactly where one step ends and the next begins. A life of 0.025 s gives 5 + 5 + 2.5 =
    // 12.5 m, just short of the wall at 12.6 m. At 0.0005 m/s a step is only 0.000005 m.
    const Case cases[] = {
        {"nothing to hit", [](FastFlight&) {}, {0, 1, 0}, {0, 0, 0}},
        {"wall at 12 m", [](FastFlight& f) { f.WallAt(12); }, {0, 0, 0}, {0, 0, 0}},
        {"wall face on a step boundary", [](FastFlight& f) { f.WallAt(15); }, {0, 0, 0}, {0, 0, 0}},
        {"wall face on the first boundary", [](FastFlight& f) { f.WallAt(5); }, {0, 0, 0}, {0, 0, 0}},
        {"aiming down at the floor", floor, {0, 2, 0}, {3, 0, 0}},
        {"aiming up into a ceiling", [](FastFlight& f) { f.Box("Ceiling", {0, 40, 0}, {400, 1, 400}); },
         {0, 0, 0}, {-30, 20, 0}},
        {"straight up", [](FastFlight& f) { f.Box("Ceiling", {0, 40, 0}, {400, 1, 400}); }, {0, 0, 0}, {-90, 0, 0}},
        {"fired from inside a box", [](FastFlight& f) {
             // The shot starts at the centre of this box, 2 m from its faces.
             f.Box("Bunker", {0, 0, 0}, {4, 4, 4});
             f.WallAt(30);
         }, {0, 0, 0}, {0, 0, 0}},
        {"through a mesh from its back", [](FastFlight& f) {
             auto mesh = std::make_shared<TriangleMesh>();  // faces the far side
             mesh->vertices = {{-5, -5, 20}, {5, -5, 20}, {5, 5, 20}, {-5, 5, 20}};
             mesh->indices = {0, 1, 2, 0, 2, 3};
             GameObject::Create("Screen")->AddComponent<MeshCollider>()->setMesh(mesh);
             f.WallAt(40);
         }, {0, 0, 0}, {0, 0, 0}},
        {"a trigger in the way", [](FastFlight& f) { f.WallAt(22)->setIsTrigger(true); }, {0, 0, 0}, {0, 0, 0}},
        {"a layer left out of the mask", [](FastFlight& f) {
             // Spans z = 20 to 21 on layer 5, the one bit the row's mask clears, so the wall at 40
             // m is the first thing the shot may hit.
             f.Box("Glass", {0, 0, 20.5f}, {10, 10, 1}, 5);
             f.WallAt(40);
         }, {0, 0, 0}, {0, 0, 0}, 500, 16, 3, ~(LayerMask{1} << 5)},
        {"short life time with a partial last step", [](FastFlight& f) { f.WallAt(200); }, {0, 0, 0}, {0, 0, 0},
         500, 16, 0.025f},
        {"life time used up just before a wall", [](FastFlight& f) { f.WallAt(12.6f); }, {0, 0, 0}, {0, 0, 0},
         500, 16, 0.025f},
        {"massless bullet", [](FastFlight& f) { f.WallAt(3); }, {0, 0, 0}, {0, 0, 0}, 500, 0},
        {"steps too short to cast", [](FastFlight& f) { f.WallAt(0.0001f); }, {0, 0, 0}, {0, 0, 0}, 0.0005f, 16,
         0.05f},
        {"slow bullet, many short steps", [](FastFlight& f) { f.WallAt(7.3f); }, {0, 0, 0}, {0, 0, 0}, 3},
        {"zero angle of the selected distance", floor, {0, 1.5f, 0}, {0, 10, 0}, 500, 16, 3, kAllLayers, 0.2f},
        {"long diagonal to a far tower", [floor](FastFlight& f) {
             // The tower's near corner is about 983 m away along the 45 degree line, which takes
             // over 100 steps at 9 m each.
             floor(f);
             f.Box("Tower", {300, 0, 300}, {10, 50, 10});
         }, {-400, 1, -400}, {0, 45, 0}, 900},
    };
    for (const Case& c : cases) {
        for (auto* go : FindObjectsOfType<Collider>()) Destroy(go->gameObject());
        // A frame passes between clearing and building, so the colliders of the previous case are
        // gone before the new scene is set up.
        Step(kFrame);
        c.scene(*this);
        fire->setPosition(c.firePosition);
        fire->setRotation(Quaternion::Euler(c.fireEuler));
        BulletProperties record;
        record.m_muzzleVelocityInMetric = c.velocity;
        record.m_massInMetric = c.mass;
        record.m_lifeTime = c.lifeTime;
        system->ActivateBullet(record);
        float zeroDistance = 0;
        if (c.zeroAngle != 0) {
            BulletTrajectoryInfo zeroed;
            // This z and the zeroDistance of 200 below belong together: the entry is meant for
            // that distance, so change both or neither.
            zeroed.m_position = {0, 0, 200};
            zeroed.m_calculatedZeroAngle = c.zeroAngle;
            record.m_calculatedTrajectoryInfo.insert(record.m_calculatedTrajectoryInfo.begin(), zeroed);
            zeroDistance = 200;
        }
        Compare(record, zeroDistance, c.mask, c.name);
    }
    // The total covers the whole table, so a new row that hits something raises it.
    EXPECT_EQ(hits, 14);  // every scene with something in the way hits it  // the scenes really hit something
}

TEST_F(FastFlight, SameAsTheStepByStepFlightInALevelOf500Colliders) {
    BuildLevel(77);
    RandomGenerator rng(5);
    BulletProperties rifle;
    ApplyBulletPreset(rifle, BulletPresets::Rifle556NATO);
    BulletProperties pistol;
    ApplyBulletPreset(pistol, BulletPresets::PistolSMG9x19mm);
    system->ActivateBullet(rifle);
    system->ActivateBullet(pistol);
    for (int i = 0; i < 120; ++i) {
        fire->setPosition({rng.Range(-200.0f, 200.0f), rng.Range(0.5f, 15.0f), rng.Range(-50.0f, 40.0f)});
        fire->setRotation(Quaternion::Euler(rng.Range(-15.0f, 10.0f), rng.Range(-70.0f, 70.0f), 0));
        // 0b1011 holds layers 0, 1 and 3, which hides the 125 props on layer 2. Every fifth shot
        // uses it, and since odd shots are rifle and even ones pistol, both bullets get masked and
        // unmasked shots.
        const LayerMask mask = i % 5 == 0 ? LayerMask{0b1011} : kAllLayers;
        Compare(i % 2 ? rifle : pistol, 0, mask, "shot " + std::to_string(i));
    }
    EXPECT_GT(hits, 30);
    EXPECT_LT(hits, compared);  // some shots fly the whole life time too
}

// Through the component: the path the bullet-time sequence gets is the
// step-by-step path (but for the first origin, moved to the weapon).
TEST_F(FastFlight, BulletTimePathIsTheStepByStepPath) {
    BuildLevel(3);
    TargetAt(250, 2);
    for (auto* c : FindObjectsOfType<Collider>()) {
        // Clear the line of fire to the target.
        Vector3 min, max;
        // Keeps the floor and the target by testing the name. A prop reaching from x = 2 to 6 is
        // switched off, one from 4 to 8 stays, and so does one whose lowest point is at 3 m or
        // above.
        if (c->gameObject()->name() == "Prop" && c->GetBounds(min, max) && min.x < 3 && max.x > -3 && min.y < 3)
            c->gameObject()->SetActive(false);
    }
    EnableBulletTime();
    fire->setPosition({0, 1, 0});
    auto record = Record(850);
    // The 100 must equal the zero distance the component fires with, or the two paths could leave
    // at different angles.
    NaiveFlightResult naive = NaiveCheckFlight(fire->position(), fire->rotation(), *record, 100, kAllLayers);
    Shoot(record);
    // Stops the test here if bullet time did not start, because First is dereferenced on the next
    // line.
    ASSERT_EQ(recorder.Count("EBulletTimeStarted"), 1);
    const EventRecord started = *recorder.First("EBulletTimeStarted");
    ExpectSamePoints(naive.points, started.path, "bullet-time path", 1);
    ASSERT_FALSE(started.path.empty());
    EXPECT_TRUE(SameBits(started.path[0].m_origin, muzzle->position()));
    // Moving the first origin to the muzzle leaves the direction alone; it is not recomputed from
    // the new origin.
    EXPECT_TRUE(SameBits(started.path[0].m_direction, naive.points[0].m_direction));
}

}  // namespace
}  // namespace fps::test
