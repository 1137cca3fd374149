// The shop's pictures: every card shows the video that pays it and a heap
// of coins that grows with the pack, all drawn by the menu's own art.

#include <gtest/gtest.h>

#include "menus/MenuArt.h"
#include "menus/MenuFixture.h"
#include "platform/ui/Texture2D.h"

namespace fps::test {
namespace {

// Counts the pixels whose alpha is strictly above 0.5, so faint edge pixels do not count. The shop
// test uses the number as a measure of how much of the texture the coins fill.
int OpaquePixels(const Texture2D& t) {
    int n = 0;
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) n += t.GetPixel(x, y).a > 0.5f ? 1 : 0;
    }
    return n;
}

TEST_F(MenuFixture, EveryShopCardShowsItsVideoAndMoreCoinsForABiggerPack) {
    Open();
    int previous = 0;
    // The cards must be listed from the smallest pack to the biggest, because each count is
    // compared with the one before it. The first comparison is against 0, so even the free card
    // needs some opaque pixels.
    for (const char* card : {"FreeCoins", "Pack1", "Pack2", "Pack3", "Pack4"}) {
        GameObject* face = Obj("ShopPanel", card);
        ASSERT_NE(face, nullptr) << card;
        UIImage* video = nullptr;
        UIImage* coins = nullptr;
        for (UIImage* img : face->GetComponentsInChildren<UIImage>()) {
            // The video is recognised by texture identity, which works because VideoIcon returns
            // the same texture on each call. The coin picture differs from card to card, so it is
            // found by its object's name instead.
            if (img->texture == menu_art::VideoIcon()) video = img;
            if (img->gameObject()->name() == "CoinIcon") coins = img;
        }
        EXPECT_NE(video, nullptr) << card << " shows a video icon";
        ASSERT_NE(coins, nullptr) << card;
        ASSERT_NE(coins->texture, nullptr) << card;
        const int opaque = OpaquePixels(*coins->texture);
        EXPECT_GT(opaque, previous) << card << " shows more coins than the card before it";
        previous = opaque;
    }
}

TEST(ShopArt, TheVideoIconIsAPlayTriangleOnARoundedScreen) {
    auto icon = menu_art::VideoIcon();
    ASSERT_NE(icon, nullptr);
    const Texture2D& t = *icon;
    const Color centre = t.GetPixel(t.width() / 2, t.height() / 2 + 1);
    // Three channels of at most 1 add up to 3, so a sum above 2.8 leaves room only for a nearly
    // white pixel.
    EXPECT_GT(centre.r + centre.g + centre.b, 2.8f) << "the white triangle in the middle";
    const Color screen = t.GetPixel(12, t.height() / 2);
    EXPECT_GT(screen.r, screen.g + 0.4f) << "a red screen beside it";
    EXPECT_LT(t.GetPixel(0, t.height() - 1).a, 0.2f) << "a rounded corner";
    EXPECT_EQ(menu_art::VideoIcon(), icon) << "drawn once";
    // Equal pointers mean the same texture is shared: 99 ends up at tier 4 and -3 at tier 0.
    EXPECT_EQ(menu_art::CoinStack(99), menu_art::CoinStack(4)) << "tiers are clamped";
    EXPECT_EQ(menu_art::CoinStack(-3), menu_art::CoinStack(0));
}

}  // namespace
}  // namespace fps::test
