// Textures made pixel by pixel.

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Debug.h"
#include "platform/ui/Texture2D.h"

namespace fps::test {
namespace {

// Checks a texture's pixel store, the lookup of coordinates outside it, and the id and version
// that identify its contents. Pixels are written singly or as a whole list and read back as floats
// that have passed through bytes, so expected values are multiples of 1/255. Apply is a separate
// step that raises the version; bad input is logged and leaves a usable texture.
TEST(Texture2D, PixelsAreStoredWithEightBitsAChannel) {
    Texture2D t(3, 2);
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.height(), 2);
    EXPECT_EQ(t.GetPixel(1, 1), Color::clear) << "a new texture is transparent black";
    // As bytes, 0.5 * 255 = 127.5 becomes 128 and 0.25 * 255 = 63.75 becomes 64.
    t.SetPixel(2, 1, Color(1, 0.5f, 0, 0.25f));
    Color c = t.GetPixel(2, 1);
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 64 / 255.0f);
    t.SetPixel(0, 0, Color(2, -1, 0.5f, 1));
    EXPECT_EQ(t.GetPixel(0, 0), Color(1, 0, 128 / 255.0f, 1)) << "out-of-range channels clamp";
    // The index is x + width * y, here 2 + 3 * 1 = 5, the pixel set at (2, 1) above.
    EXPECT_EQ(t.pixels32()[2 * 1 + 3 * 1].r, 255) << "row-major from the bottom";
}

TEST(Texture2D, CoordinatesOutsideWrapByTheWrapMode) {
    Texture2D t(4, 1);
    // Each column gets its own red, so an equal colour later proves which column was read.
    for (int x = 0; x < 4; ++x) t.SetPixel(x, 0, Color(x / 4.0f, 0, 0, 1));
    struct Case {
        TextureWrapMode mode;
        int x;
        int expectedX;
    };
    // Mirror repeats every 8 pixels as 0 1 2 3 3 2 1 0: x = 4 reads 3, and x = 9 is 1 again.
    const std::vector<Case> cases = {
        {TextureWrapMode::Repeat, -1, 3}, {TextureWrapMode::Repeat, 5, 1}, {TextureWrapMode::Clamp, -7, 0},
        {TextureWrapMode::Clamp, 9, 3},   {TextureWrapMode::Mirror, 4, 3}, {TextureWrapMode::Mirror, -1, 0},
        {TextureWrapMode::Mirror, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " x=" << c.x);
        t.wrapMode = c.mode;
        EXPECT_EQ(t.GetPixel(c.x, 0), t.GetPixel(c.expectedX, 0));
    }
}

TEST(Texture2D, ApplyBumpsTheVersionAndIdsAreUnique) {
    Texture2D a(1, 1), b(1, 1);
    EXPECT_NE(a.id(), b.id());
    // Writing pixels leaves the version alone; each Apply adds one, even when nothing changed in
    // between.
    EXPECT_EQ(a.version(), 0u);
    a.SetPixel(0, 0, Color::red);
    a.Apply();
    a.Apply();
    EXPECT_EQ(a.version(), 2u);
}

TEST(Texture2D, BulkPixelsAndBadSizes) {
    // Has to exist before the textures below so that it sees the errors of their constructors too.
    Debug::Capture log;
    Texture2D t(2, 2);
    // The list runs along the bottom row first: index 1 is (1, 0) and index 3 is (1, 1).
    t.SetPixels({Color::red, Color::green, Color::blue, Color::white});
    EXPECT_EQ(t.GetPixel(1, 1), Color::white);
    EXPECT_EQ(t.GetPixels()[1], Color::green);
    t.SetPixels({Color::black});
    EXPECT_EQ(t.GetPixel(0, 0), Color::red) << "a list of the wrong length changes nothing";
    Texture2D tiny(0, -4);
    EXPECT_EQ(tiny.width(), 1);
    EXPECT_EQ(tiny.height(), 1);
    // The total covers the list of one pixel and the texture whose width and height are both bad.
    EXPECT_EQ(log.Count(LogType::Error), 3);
}

TEST(Texture2D, WhiteTextureIsSharedOpaqueWhite) {
    const Texture2DRef& w = Texture2D::whiteTexture();
    EXPECT_EQ(w.get(), Texture2D::whiteTexture().get());
    EXPECT_EQ(w->GetPixel(3, 3), Color::white);
    // A new texture starts at version 0, so a higher one means the shared texture has already been
    // applied.
    EXPECT_GT(w->version(), 0u);
}

}  // namespace
}  // namespace fps::test
