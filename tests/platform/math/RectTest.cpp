/*
 * Pins down the rectangle's arithmetic with worked numbers: edges derived from a corner and a
 * size, half-open containment, overlap by shared area, and the mapping between points and 0..1
 * coordinates. Case tables drive the containment and overlap tests. A rectangle with negative size
 * covers nothing unless the optional flag is passed, and both queries are tried with and without
 * it.
 */
#include <gtest/gtest.h>

#include "platform/math/Rect.h"

namespace fps {
namespace {

TEST(RectShape, EdgesCentreAndSetters) {
    Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.xMin(), 10);
    EXPECT_EQ(r.xMax(), 40);
    EXPECT_EQ(r.yMin(), 20);
    EXPECT_EQ(r.yMax(), 60);
    EXPECT_EQ(r.center(), Vector2(25, 40));
    EXPECT_EQ(r.size(), Vector2(30, 40));
    EXPECT_EQ(r.position(), Vector2(10, 20));
    EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);
    EXPECT_EQ(Rect(Vector2(10, 20), Vector2(30, 40)), r);

    Rect s = r;
    s.SetXMin(0);  // the opposite edge stays
    EXPECT_EQ(s, Rect(0, 20, 40, 40));
    s.SetYMax(100);
    EXPECT_EQ(s, Rect(0, 20, 40, 80));
    // Moving the centre keeps the size, so the corner becomes 0 - 40 / 2 = -20 and 0 - 80 / 2 =
    // -40.
    s.SetCenter({0, 0});
    EXPECT_EQ(s, Rect(-20, -40, 40, 80));
    EXPECT_NE(s, r);
}

TEST(RectContains, IsHalfOpen) {
    const Rect r(0, 0, 10, 5);
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {{5, 2}, true},  {{0, 0}, true},    {{9.999f, 4.999f}, true}, {{10, 2}, false},
        {{5, 5}, false}, {{-0.01f, 2}, false}, {{5, -1}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
    EXPECT_TRUE(r.Contains(Vector3(5, 2, 99)));

    const Rect inverted(10, 5, -10, -5);  // the same corners
    EXPECT_FALSE(inverted.Contains(Vector2(5, 2)));
    EXPECT_TRUE(inverted.Contains(Vector2(5, 2), true));
}

TEST(RectOverlaps, SharedAreaOnly) {
    const Rect r(0, 0, 10, 10);
    struct Case {
        Rect other;
        bool overlaps;
    };
    const Case cases[] = {
        {{5, 5, 10, 10}, true},   {{2, 2, 1, 1}, true},    {{-5, -5, 30, 30}, true},
        {{10, 0, 5, 5}, false},   // touching edge
        {{0, 10, 5, 5}, false},   {{11, 11, 2, 2}, false}, {{-3, 4, 3.5f, 1}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << c.other.x << ", " << c.other.y;
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps);
    }
    // With its corners put in order this rectangle spans 4 to 8 on both axes, well inside r, so
    // only the sign of the size decides.
    EXPECT_FALSE(r.Overlaps(Rect(8, 8, -4, -4)));  // negative size: covers nothing
    EXPECT_FALSE(Rect(8, 8, -4, -4).Overlaps(r));
    EXPECT_TRUE(r.Overlaps(Rect(8, 8, -4, -4), true));
}

TEST(RectNormalized, PointConversions) {
    const Rect r(10, 20, 100, 50);
    EXPECT_EQ(r.NormalizedToPoint({0.5f, 1}), Vector2(60, 70));
    EXPECT_EQ(r.NormalizedToPoint({2, -1}), Vector2(110, 20));  // clamped
    EXPECT_EQ(r.PointToNormalized({35, 45}), Vector2(0.25f, 0.5f));
    // A zero width has no fraction to give, so x is 0 instead of a division by zero; y is still 5
    // / 10.
    EXPECT_EQ(Rect(0, 0, 0, 10).PointToNormalized({3, 5}), Vector2(0, 0.5f));
}

}  // namespace
}  // namespace fps
