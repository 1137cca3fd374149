/*
 * Checks pictures in memory and on disk: the measures that tell a drawn picture from a blank one,
 * PNG writing and reading, shrinking, and the generated surface patterns. Expected values are
 * worked out from small synthetic pictures, so no renderer or window is needed. Written files are
 * decoded once by stb_image and once by ReadPng, so a mistake shared by WritePng and ReadPng can't
 * hide. The file tests use separate file names and don't depend on each other's order.
 */
#include <gtest/gtest.h>

#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "platform/render/Image.h"

namespace fps {
namespace {

Image WithSquare(Color32 background, Color32 square, int x0, int y0, int size) {
    Image img(64, 48, background);
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) img.Set(x, y, square);
    return img;
}

TEST(ImageChecks, BlankAndBusyPictures) {
    Image blank(32, 32, {40, 80, 120, 255});
    EXPECT_EQ(CountDistinctColors(blank), 1);
    EXPECT_FALSE(IsNotBlank(blank));
    // Steps of 8 end at 31 * 8 = 248, so no byte wraps and each of the 32 * 32 pixels has its own
    // colour: 1024.
    Image gradient(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            gradient.Set(x, y, {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 0, 255});
    EXPECT_EQ(CountDistinctColors(gradient), 1024);
    EXPECT_TRUE(IsNotBlank(gradient));
    EXPECT_FALSE(IsNotBlank(Image()));
}

TEST(ImageChecks, TextLikePixelsAreTheHighContrastEdges) {
    // The rim is 4 * 10 - 4 = 36, as corners belong to two sides. Outside there are 4 * 10 = 40,
    // so the four pixels that touch only diagonally don't count.
    Image img = WithSquare({0, 0, 0, 255}, {255, 255, 255, 255}, 20, 10, 10);
    // The square's 36 rim pixels and the 40 pixels touching it from outside.
    EXPECT_EQ(CountTextLikePixels(img, {0, 0, 64, 48}), 76);
    EXPECT_EQ(CountTextLikePixels(img, {0, 0, 64, 48}, 255), 76);
    EXPECT_EQ(CountTextLikePixels(img, {40, 0, 24, 48}), 0);
    EXPECT_EQ(CountTextLikePixels(img, {-100, -100, 1000, 1000}), 76);  // clipped to the image
    Image soft = WithSquare({0, 0, 0, 255}, {60, 60, 60, 255}, 20, 10, 10);
    EXPECT_EQ(CountTextLikePixels(soft, {0, 0, 64, 48}), 0);
}

TEST(ImageChecks, MeanLuminanceAndViewportLookups) {
    Image img = WithSquare({0, 0, 0, 255}, {255, 255, 255, 255}, 0, 0, 8);
    EXPECT_NEAR(MeanLuminance(img, {0, 0, 8, 8}), 255, 0.01f);
    // Half the region is white: (255 + 0) / 2 = 127.5. A region wholly outside the picture, as in
    // the next check, must give 0 instead of dividing by no pixels.
    EXPECT_NEAR(MeanLuminance(img, {0, 0, 16, 8}), 127.5f, 0.01f);
    EXPECT_FLOAT_EQ(MeanLuminance(img, {100, 100, 5, 5}), 0);
    // Viewport 0,0 is the bottom-left: the square sits at the top-left.
    EXPECT_EQ(img.AtViewport(0.01f, 0.99f).r, 255);
    EXPECT_EQ(img.AtViewport(0.01f, 0.01f).r, 0);
    EXPECT_EQ(img.AtViewport(-5, 7).r, 255);  // clamped into the image
}

TEST(ImageFiles, PngRoundTrip) {
    Image img(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            img.Set(x, y, {static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 32), 200, 255});
    std::string path = std::string(FPS_RENDER_TEST_OUTPUT) + "/roundtrip.png";
    std::string error;
    ASSERT_TRUE(WritePng(img, path, &error)) << error;
    int w = 0, h = 0, n = 0;
    // Decoding to four channels yields RGBA rows from the top, so the byte comparison below also
    // pins Image's own pixel layout.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 16 * 8 * 4), img.pixels);
    stbi_image_free(data);
}

TEST(ImageFiles, UnwritablePathsAndEmptyImagesFail) {
    std::string error;
    EXPECT_FALSE(WritePng(Image(4, 4), "/nonexistent-folder/x.png", &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
    // Other tests write to this same folder, so the empty picture itself must be the reason for
    // failing.
    EXPECT_FALSE(WritePng(Image(), std::string(FPS_RENDER_TEST_OUTPUT) + "/empty.png", &error));
}

TEST(ImageFiles, ReadBackWhatWasWrittenAndSayWhyNot) {
    Image img(6, 3);
    // Four different channel values in the last pixel expose swapped channels, lost alpha or a
    // mixed-up row order.
    img.Set(5, 2, {1, 2, 3, 4});
    const std::string path = std::string(FPS_RENDER_TEST_OUTPUT) + "/readback.png";
    ASSERT_TRUE(WritePng(img, path));
    Image back;
    std::string error;
    ASSERT_TRUE(ReadPng(path, back, &error)) << error;
    EXPECT_EQ(back.width, 6);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, img.pixels);
    EXPECT_FALSE(ReadPng("/nonexistent-folder/x.png", back, &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

TEST(ImageFiles, ShrinkingAveragesTheCoveredPixels) {
    Image img(4, 2, {0, 0, 0, 255});
    img.Set(0, 0, {200, 100, 40, 255});
    img.Set(1, 1, {200, 100, 40, 255});
    // Each result pixel covers a 2 x 2 block. The left one holds two coloured and two black
    // pixels: red 2 * 200 / 4 = 100, green 2 * 100 / 4 = 50.
    const Image half = Resized(img, 2, 1);
    EXPECT_EQ(half.width, 2);
    EXPECT_EQ(half.height, 1);
    EXPECT_EQ(half.At(0, 0).r, 100);
    EXPECT_EQ(half.At(0, 0).g, 50);
    EXPECT_EQ(half.At(1, 0).r, 0);
}

TEST(Patterns, CheckerAndStripesHaveTheirCells) {
    // The samples fit cells 32 pixels wide: (31, 63) lies in column 0, row 1 and is dark. The
    // stripes below are 16 wide and run along y.
    Image checker = MakePatternImage(TexturePattern::Checker, 64);
    EXPECT_EQ(checker.At(0, 0).r, 255);
    EXPECT_EQ(checker.At(32, 0).r, 0);
    EXPECT_EQ(checker.At(32, 32).r, 255);
    EXPECT_EQ(checker.At(31, 63).r, 0);
    Image stripes = MakePatternImage(TexturePattern::Stripes, 64);
    EXPECT_EQ(stripes.At(0, 5).r, 255);
    EXPECT_EQ(stripes.At(16, 5).r, 0);
    EXPECT_EQ(stripes.At(32, 60).r, 255);
    EXPECT_EQ(CountDistinctColors(MakePatternImage(TexturePattern::None, 8)), 1);
}

TEST(Patterns, NoiseIsVariedSeededAndTiles) {
    Image a = MakePatternImage(TexturePattern::Noise, 64, 3), b = MakePatternImage(TexturePattern::Noise, 64, 3);
    Image c = MakePatternImage(TexturePattern::Noise, 64, 4);
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_NE(a.pixels, c.pixels);
    EXPECT_GT(CountDistinctColors(a), 40);
    // Seamless: across the wrap the values change no more than between neighbours inside.
    int maxInside = 0, maxWrap = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x + 1 < 64; ++x) maxInside = std::max(maxInside, std::abs(a.At(x, y).r - a.At(x + 1, y).r));
        // Column 63 lies next to column 0 when the picture repeats, so this is the step seen at
        // the seam.
        maxWrap = std::max(maxWrap, std::abs(a.At(63, y).r - a.At(0, y).r));
    }
    EXPECT_LE(maxWrap, maxInside + 1);
}

// The material surfaces: each a tileable picture with real detail, not a flat tone.
TEST(Patterns, MaterialSurfacesHaveDetailAndTile) {
    const std::pair<TexturePattern, const char*> surfaces[] = {
        {TexturePattern::Brick, "brick"},   {TexturePattern::Planks, "planks"}, {TexturePattern::Plaster, "plaster"},
        {TexturePattern::Metal, "metal"},   {TexturePattern::Ground, "ground"}, {TexturePattern::Rock, "rock"}};
    const Image plain = MakePatternImage(TexturePattern::None, 128);
    for (const auto& [pattern, name] : surfaces) {
        const Image a = MakePatternImage(pattern, 128);
        EXPECT_GT(CountDistinctColors(a), 40) << name;
        EXPECT_LT(MeanLuminance(a, {0, 0, 128, 128}), MeanLuminance(plain, {0, 0, 128, 128}) - 10.0f) << name;
        // Seamless in both directions: the wrap's mean step is like a step inside.
        double inside = 0, wrap = 0;
        for (int k = 0; k < 128; ++k) {
            for (int j = 0; j + 1 < 128; ++j)
                inside += std::abs(a.At(j, k).r - a.At(j + 1, k).r) + std::abs(a.At(k, j).r - a.At(k, j + 1).r);
            wrap += std::abs(a.At(127, k).r - a.At(0, k).r) + std::abs(a.At(k, 127).r - a.At(k, 0).r);
        }
        // The wrap sum holds 2 * 128 = 256 steps and the inside sum 2 * 127 * 128 = 32512, so both
        // become means. A mean inside step of 4 allows a wrap step of 3 * 4 + 2 = 14; the added 2
        // leaves room for very smooth patterns.
        EXPECT_LE(wrap / 256.0, 3.0 * inside / (2.0 * 127 * 128) + 2.0) << name;
    }
}

}  // namespace
}  // namespace fps
