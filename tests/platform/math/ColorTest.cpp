/*
 * Checks colour parsing, arithmetic and byte conversion against hand-computed channel values. Two
 * table-driven tests feed strings to the HTML parser, one for accepted text and one for text that
 * must fail without touching the output. A third test covers constants, interpolation, operators
 * and equality. Most comparisons go through a per-channel helper, so they do not depend on the
 * tolerance built into the colour type's own equality.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/math/Color.h"

namespace fps {
namespace {

::testing::AssertionResult ColorNear(Color a, Color b, float eps = 1e-6f) {
    // The bound is inclusive and applies to each channel separately. A NaN channel fails because
    // its comparison is false.
    if (std::fabs(a.r - b.r) <= eps && std::fabs(a.g - b.g) <= eps && std::fabs(a.b - b.b) <= eps &&
        std::fabs(a.a - b.a) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs ("
                                         << b.r << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

// Maps a byte to its channel value, so 0x80 becomes 128 / 255, about 0.502, and not exactly one
// half.
constexpr float k(int byte) { return byte / 255.0f; }

TEST(ColorParse, HexAndRichTextNames) {
    struct Case {
        std::string text;
        Color expected;
    };
    // Short forms double each digit: #f80 reads as ff, 88, 00 with alpha 1, and a fourth digit
    // supplies alpha the same way.
    const Case cases[] = {
        {"#ff0000", {1, 0, 0, 1}},
        {"#00FF00", {0, 1, 0, 1}},
        {"#1a2B3c", {k(0x1a), k(0x2b), k(0x3c), 1}},
        {"#11223344", {k(0x11), k(0x22), k(0x33), k(0x44)}},
        {"#f80", {1, k(0x88), 0, 1}},
        {"#F808", {1, k(0x88), 0, k(0x88)}},
        {"#00000000", {0, 0, 0, 0}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, k(0x80), 0, 1}},  // the web green, not pure #00ff00
        {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"aqua", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"fuchsia", {1, 0, 1, 1}},
        {"orange", {1, k(0xa5), 0, 1}},
        {"grey", {k(0x80), k(0x80), k(0x80), 1}},
        {"gray", {k(0x80), k(0x80), k(0x80), 1}},
        {"brown", {k(0xa5), k(0x2a), k(0x2a), 1}},
        {"purple", {k(0x80), 0, k(0x80), 1}},
        {"silver", {k(0xc0), k(0xc0), k(0xc0), 1}},
        {"maroon", {k(0x80), 0, 0, 1}},
        {"navy", {0, 0, k(0x80), 1}},
        {"olive", {k(0x80), k(0x80), 0, 1}},
        {"teal", {0, k(0x80), k(0x80), 1}},
        {"darkblue", {0, 0, k(0xa0), 1}},
        {"lightblue", {k(0xad), k(0xd8), k(0xe6), 1}},
        {"Red", {1, 0, 0, 1}},
        {"GREEN", {0, k(0x80), 0, 1}},
    };
    for (const Case& c : cases) {
        // 0.3 is 76.5 / 255, which no byte produces, so a parse that reports success without
        // writing a channel cannot match.
        Color out(0.3f, 0.3f, 0.3f, 0.3f);
        ASSERT_TRUE(Color::TryParseHtml(c.text, out)) << c.text;
        EXPECT_TRUE(ColorNear(out, c.expected)) << c.text;
    }
}

TEST(ColorParse, RejectsMalformedTextAndLeavesTheOutputAlone) {
    // "#ff 000" and "#-12345" have six characters after the hash, a valid length, so only a check
    // of each digit rejects them.
    const char* bad[] = {"", "#", "#1", "#12", "#12345", "#1234567", "#123456789", "#gg0000", "ff0000",
                         "reds", "re", " red", "red ", "#ff 000", "#-12345"};
    for (const char* text : bad) {
        Color out(0.25f, 0.5f, 0.75f, 1);
        EXPECT_FALSE(Color::TryParseHtml(text, out)) << '"' << text << '"';
        EXPECT_TRUE(ColorNear(out, Color(0.25f, 0.5f, 0.75f, 1))) << text;
    }
}

TEST(ColorOps, ConstantsLerpEqualityAndBytes) {
    EXPECT_TRUE(ColorNear(Color::clear, {0, 0, 0, 0}));
    EXPECT_TRUE(ColorNear(Color::gray, Color::grey));
    // The constant is 235 / 255 green and 4 / 255 blue, unlike the parsed name "yellow", which is
    // pure (1, 1, 0).
    EXPECT_TRUE(ColorNear(Color::yellow, {1, 0.92156863f, 0.015686275f, 1}));
    EXPECT_EQ(Color().a, 0);
    EXPECT_EQ(Color(1, 1, 1).a, 1);

    EXPECT_TRUE(ColorNear(Color::Lerp(Color::black, Color::white, 0.25f), {0.25f, 0.25f, 0.25f, 1}));
    EXPECT_TRUE(ColorNear(Color::Lerp(Color::black, Color::white, 4), Color::white));
    EXPECT_TRUE(ColorNear(Color::Lerp(Color::black, Color::white, -4), Color::black));
    // Neither t nor the resulting channels are clamped, so red and alpha both reach 2.
    EXPECT_TRUE(ColorNear(Color::LerpUnclamped(Color::clear, Color::red, 2), {2, 0, 0, 2}));

    // Equality tolerates a squared difference below 9.9999994e-11 over all four channels.
    EXPECT_EQ(Color(1, 1, 1, 1), Color(1, 1, 1, 1 - 5e-6f));
    EXPECT_NE(Color(1, 1, 1, 1), Color(1, 1, 1, 1 - 2e-5f));
    // The squares are summed: two channels at 7e-6 give 9.8e-11, just under the limit, while
    // 7.1e-6 gives 1.008e-10, just over.
    EXPECT_EQ(Color(0, 0, 0, 0), Color(7e-6f, 0, 0, 7e-6f));
    EXPECT_NE(Color(0, 0, 0, 0), Color(7.1e-6f, 0, 0, 7.1e-6f));

    EXPECT_TRUE(ColorNear(Color(0.5f, 1, 0.2f, 1) * Color(0.5f, 0.5f, 1, 0.5f), {0.25f, 0.5f, 0.2f, 0.5f}));
    EXPECT_TRUE(ColorNear(Color::white * 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}));
    // Alpha is added like any other channel, 1 + 1 = 2, with no clamp.
    EXPECT_TRUE(ColorNear(Color::red + Color::blue, {1, 0, 1, 2}));
    EXPECT_TRUE(ColorNear(Color::white.WithAlpha(0.1f), {1, 1, 1, 0.1f}));
    EXPECT_NEAR(Color::white.grayscale(), 1, 1e-6f);

    // Out-of-range channels clamp before becoming bytes: -3 gives 0 and 7 gives 255.
    Color32 bytes(Color(1, 0.5f, -3, 7));
    EXPECT_EQ(bytes, Color32(255, 128, 0, 255));  // 127.5 rounds to even
    Color back = Color32(255, 0, 51, 102);
    EXPECT_TRUE(ColorNear(back, {1, 0, 0.2f, 0.4f}));
}

}  // namespace
}  // namespace fps
