// The pictures of the menu's places: each level card shows its level's
// thumbnail for the chosen mode and follows a change of mode; a level without
// one shows the mode's drawn landscape; a broken picture is said once. And
// every shipped level has its thumbnail.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "MenuFixture.h"
#include "levels/LevelFile.h"
#include "menus/LevelThumbnail.h"
#include "menus/MenuArt.h"
#include "platform/engine/Content.h"
#include "platform/render/Image.h"

namespace fps::test {
namespace {

// Points the content folder at an empty temporary directory, so the only pictures found are those
// a test writes. Write them before Open, as the tests here do, so that they exist when the menu is
// built.
class LevelThumbnailTest : public MenuFixture {
protected:
    void SetUp() override {
        // The seed and the fixture's address go into the name to keep folders of different
        // fixtures apart.
        folder = std::filesystem::temp_directory_path() / ("fps-thumbs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                          "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        // Copied into a string at once, because the pointer from getenv may no longer be valid
        // after setenv.
        if (const char* before = std::getenv("FPS_CONTENT_DIR")) previous = before;
        setenv("FPS_CONTENT_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so it has to be put back for later tests.
        // An empty `previous` means there was nothing to restore, and the variable is removed.
        if (previous.empty()) {
            unsetenv("FPS_CONTENT_DIR");
        } else {
            setenv("FPS_CONTENT_DIR", previous.c_str(), 1);
        }
        // With an error code the removal reports failure instead of throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // A failed ASSERT here leaves only this helper; the test goes on and fails later at the
    // picture it misses.
    void WritePicture(GameMode mode, int level, Color32 colour) {
        const std::filesystem::path file = LevelThumbnailPath(folder, mode, level);
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(WritePng(Image(kThumbnailWidth, kThumbnailHeight, colour), file.string()));
    }
    // Null when the card or its Picture child is missing, so callers assert the result before they
    // read pixels.
    static Texture2DRef PictureOn(int card) {
        GameObject* face = Obj("LevelSelectPanel", "Level" + std::to_string(card));
        if (!face) return nullptr;
        Transform* t = face->transform()->Find("Picture");
        return t ? t->gameObject()->GetComponent<UIImage>()->texture : nullptr;
    }
    std::filesystem::path folder;
    std::string previous;
};

// The two pictures for level 0 differ in their strong channel: green 200 for sniper, red 200 for
// zombie, each 10 in the other. A card that kept the old picture would read about 0.04 in red, not
// 0.78.
TEST_F(LevelThumbnailTest, CardsShowTheirLevelsPictureAndFollowTheMode) {
    WritePicture(GameMode::sniper, 0, Color32(10, 200, 30, 255));
    WritePicture(GameMode::zombie, 0, Color32(200, 10, 30, 255));
    DataController::setLastSelectedGameMode(static_cast<int>(GameMode::sniper));
    Open();
    Step();
    Texture2DRef first = PictureOn(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), kThumbnailWidth);
    EXPECT_NEAR(first->GetPixel(5, 5).g, 200 / 255.0f, 0.01f);
    // Compares the texture reference itself, so the card must use the mode's shared landscape and
    // not a lookalike.
    EXPECT_EQ(PictureOn(1), menu_art::ModeArt(GameMode::sniper)) << "no picture: the mode's landscape";

    // The mode changes while the menu is open; one frame must be enough, without reloading the
    // scene.
    DataController::setLastSelectedGameMode(static_cast<int>(GameMode::zombie));
    Step();
    ASSERT_TRUE(PictureOn(0));
    EXPECT_NEAR(PictureOn(0)->GetPixel(5, 5).r, 200 / 255.0f, 0.01f) << "the cards follow the mode";
}

TEST_F(LevelThumbnailTest, ABrokenPictureIsSaidOnceAndDrawnArtTakesItsPlace) {
    const std::filesystem::path file = LevelThumbnailPath(folder, GameMode::compaign, 0);
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first load.
    std::ofstream(file) << "not a picture";
    Debug::Capture log;
    EXPECT_EQ(LoadPicture(file), nullptr);
    // The second load must fail as quietly as it fails again: still null, but with the warning
    // count left at 1. The menu is not opened, so its own messages cannot blur the count.
    EXPECT_EQ(LoadPicture(file), nullptr);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_NE(log.entries().front().message.find(file.string()), std::string::npos);
}

// Pictures are looked up by weapon index, not card number, so the file for weapon 3 has to appear
// on Card0.
TEST_F(LevelThumbnailTest, TheArmoryShowsAWeaponsPictureElseItsDrawnSideView) {
    // Card 0 is weapon 3 in the fixture; card 1 (weapon 4) has no picture.
    const std::filesystem::path file = WeaponPicturePath(folder, 3);
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(WritePng(Image(kWeaponPictureWidth, kWeaponPictureHeight, Color32(250, 10, 10, 255)), file.string()));
    Open();
    GameObject* first = Obj("InventoryPanel", "Card0");
    GameObject* second = Obj("InventoryPanel", "Card1");
    ASSERT_TRUE(first && second);
    Texture2DRef a = first->transform()->Find("Icon")->gameObject()->GetComponent<UIImage>()->texture;
    Texture2DRef b = second->transform()->Find("Icon")->gameObject()->GetComponent<UIImage>()->texture;
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->width(), kWeaponPictureWidth);
    EXPECT_NEAR(a->GetPixel(3, 3).r, 250 / 255.0f, 0.01f);
    // The width tells a loaded picture from the fallback.
    EXPECT_EQ(b->width(), kPreviewWidth) << "no picture: the card's drawn side view";
}

// Uses no fixture, so it reads the real content folder and not a temporary one. A missing file
// ends the test at once, while a wrong size is reported and the loop goes on.
TEST(ShippedThumbnails, EveryLevelHasItsPictureAndTheMenuItsBackground) {
    const std::filesystem::path content = ContentPath();
    for (int m = 0; m < kModeCount; ++m) {
        for (int l = 0; l < kLevelsPerMode; ++l) {
            Image img;
            std::string error;
            const std::filesystem::path file = LevelThumbnailPath(content, static_cast<GameMode>(m), l);
            ASSERT_TRUE(ReadPng(file.string(), img, &error)) << error;
            EXPECT_EQ(img.width, kThumbnailWidth) << file;
            EXPECT_EQ(img.height, kThumbnailHeight) << file;
            EXPECT_TRUE(IsNotBlank(img, 64)) << file;
        }
    }
    Image menu;
    std::string error;
    ASSERT_TRUE(ReadPng(MenuBackgroundPath(content).string(), menu, &error)) << error;
    EXPECT_TRUE(IsNotBlank(menu, 64));
}

TEST(ShippedThumbnails, EveryWeaponCardHasItsModelsPicture) {
    const std::filesystem::path content = ContentPath();
    const InventoryCardsResult cards = LoadInventoryCards(DefaultInventoryCardsPath());
    // Without this an empty card list would skip the loop and pass with nothing checked.
    ASSERT_FALSE(cards.cards.empty());
    for (const InventoryCard& card : cards.cards) {
        Image img;
        std::string error;
        ASSERT_TRUE(ReadPng(WeaponPicturePath(content, card.weaponIndex).string(), img, &error)) << error;
        EXPECT_EQ(img.width, kWeaponPictureWidth) << card.name;
        EXPECT_EQ(img.height, kWeaponPictureHeight) << card.name;
        int opaque = 0;
        // Pixels are four bytes each with alpha last, so the walk starts at 3 and visits 3, 7, 11
        // and so on. Each alpha above 200 adds one, which counts nearly solid pixels.
        for (size_t i = 3; i < img.pixels.size(); i += 4) opaque += img.pixels[i] > 200;
        EXPECT_GT(opaque, 2000) << card.name << ": the weapon is in the picture";
        // Index 3 is the alpha of the first pixel, a corner of the picture, which has to be almost
        // transparent.
        EXPECT_LT(img.pixels[3], 10) << card.name << ": clear around the weapon";
    }
}

}  // namespace
}  // namespace fps::test
