#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "platform/math/Random.h"

namespace fps {
namespace {

// A state whose next draw has 23 low bits all set (value() == 1): with s0 = 0
// the new word is s3 ^ (s3 >> 19), and 0x007ffff0 ^ 0xf = 0x007fffff.
constexpr RandomGenerator::State kNextIsOne{0, 1, 1, 0x007ffff0u};
// A state whose next draw is 0 (value() == 0).
constexpr RandomGenerator::State kNextIsZero{0, 1, 1, 0};

TEST(RandomGeneratorSequence, IsMarsagliasXorshift128) {
    // Marsaglia's published xor128 example state and its first outputs.
    RandomGenerator g;
    g.setState({123456789u, 362436069u, 521288629u, 88675123u});
    const uint32_t expected[] = {3701687786u, 458299110u, 2500872618u, 3633119408u, 516391518u};
    for (uint32_t e : expected) EXPECT_EQ(g.NextUInt(), e);
}

TEST(RandomGeneratorSequence, SameSeedSameSequenceAndStateReplays) {
    RandomGenerator a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextUInt();
        EXPECT_EQ(x, b.NextUInt());
        differs |= x != c.NextUInt();
    }
    EXPECT_TRUE(differs);

    RandomGenerator::State saved = a.state();
    std::vector<float> first;
    for (int i = 0; i < 10; ++i) first.push_back(a.Range(-5.0f, 5.0f));
    a.setState(saved);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(-5.0f, 5.0f), first[static_cast<size_t>(i)]);

    a.InitState(42);
    b.InitState(42);
    EXPECT_EQ(a.state(), b.state());
    // An all-zero state would only ever give zeros.
    a.setState({0, 0, 0, 0});
    EXPECT_NE(a.NextUInt() | a.NextUInt(), 0u);
}

TEST(RandomGeneratorSequence, GameGeneratorFollowsItsSeed) {
    Random::InitState(1234);
    RandomGenerator local(1234);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), local.Range(0, 1000));
    Random::InitState(-7);  // negative seeds are seeds too
    local.InitState(static_cast<uint32_t>(-7));
    EXPECT_EQ(Random::value(), local.value());
    // A draw elsewhere in the game moves the shared stream, not a local one.
    RandomGenerator::State before = local.state();
    (void)Random::value();
    EXPECT_EQ(local.state(), before);
}

TEST(RandomValue, IncludesBothEnds) {
    RandomGenerator g;
    g.setState(kNextIsOne);
    EXPECT_EQ(g.value(), 1.0f);
    g.setState(kNextIsZero);
    EXPECT_EQ(g.value(), 0.0f);
    // Range gives exactly its ends at those draws, whichever order they come in.
    g.setState(kNextIsOne);
    EXPECT_EQ(g.Range(0.1f, 0.3f), 0.3f);
    g.setState(kNextIsZero);
    EXPECT_EQ(g.Range(0.1f, 0.3f), 0.1f);
    g.setState(kNextIsOne);
    EXPECT_EQ(g.Range(5.0f, -5.0f), -5.0f);
    g.setState(kNextIsOne);
    EXPECT_EQ(g.Range(0.5f, 0.75f), 0.75f);
}

TEST(RandomValue, FloatsStayInRangeAndSpreadEvenly) {
    RandomGenerator g(7);
    double sum = 0;
    int low = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        float v = g.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        low += v < 0.25f;
        float r = g.Range(2.0f, -3.0f);
        ASSERT_GE(r, -3.0f);
        ASSERT_LE(r, 2.0f);
    }
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    EXPECT_NEAR(low / double(n), 0.25, 0.01);
}

TEST(RandomIntRange, ExcludesTheSecondBoundEitherWay) {
    struct Case {
        int a, b;
        int lowest, highest;  // every value in between must come up, nothing outside
    };
    const Case cases[] = {
        {0, 3, 0, 2},
        {-3, -1, -3, -2},
        {5, 6, 5, 5},
        {100, -100, -99, 100},  // reversed: (b, a]
        {3, 0, 1, 3},
        {0, -1, 0, 0},
    };
    RandomGenerator g(99);
    for (const Case& c : cases) {
        std::map<int, int> seen;
        for (int i = 0; i < 40000; ++i) {
            int v = g.Range(c.a, c.b);
            ASSERT_GE(v, c.lowest) << c.a << ".." << c.b;
            ASSERT_LE(v, c.highest) << c.a << ".." << c.b;
            ++seen[v];
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1) << c.a << ".." << c.b;
    }
}

TEST(RandomIntRange, EqualBoundsAndExtremes) {
    RandomGenerator g(5);
    RandomGenerator::State before = g.state();
    EXPECT_EQ(g.Range(4, 4), 4);
    EXPECT_EQ(g.state(), before);  // nothing drawn
    for (int i = 0; i < 1000; ++i) {
        int v = g.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        int w = g.Range(INT_MAX, INT_MIN);
        EXPECT_GT(w, INT_MIN);
    }
}

TEST(RandomGeometry, PointsDirectionsAndRotations) {
    RandomGenerator g(2024);
    Vector3 sumOn = Vector3::zero;
    int innerHalf = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        Vector2 c = g.insideUnitCircle();
        ASSERT_LE(c.magnitude(), 1.0f + 1e-6f);
        Vector3 s = g.insideUnitSphere();
        ASSERT_LE(s.magnitude(), 1.0f + 1e-6f);
        innerHalf += s.magnitude() < 0.5f;
        Vector3 d = g.onUnitSphere();
        ASSERT_NEAR(d.magnitude(), 1.0f, 1e-5f);
        sumOn += d;
        Quaternion q = g.rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    EXPECT_LT((sumOn / n).magnitude(), 0.03f);
    // Uniform by volume: an eighth of the points lie within half the radius.
    EXPECT_NEAR(innerHalf / double(n), 0.125, 0.01);
}

}  // namespace
}  // namespace fps
