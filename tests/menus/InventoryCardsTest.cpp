// The weapon cards file: the shipped cards, and every kind of fault reported
// with the file, the field and the problem.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "menus/InventoryCards.h"
#include "platform/ui/Texture2D.h"

namespace fps {
namespace {

// Feeds the card parser JSON text derived from one valid card and checks either the loaded fields
// or the first error message. WithCard() wraps a card into a whole file, and Edited() changes one
// piece of the good card first, so each fault stands alone and the message can be tied to it. The
// later tests load the shipped file from disk, compare its weapons with one another, and paint a
// preview into a texture.
const char* kGoodCard = R"({"name": "Rifle", "weaponIndex": 1, "price": 100,
  "stats": {"Damage": 1, "Accuracy": 2, "Handling": 3, "Range": 4, "RateOfFire": 5},
  "preview": {"color": "#102030", "body": [[0, 0, 4, 2]]}})";

std::string WithCard(const std::string& card) { return std::string(R"({"cards": [)") + card + "]}"; }

/// kGoodCard with `from` replaced by `to`.
std::string Edited(const std::string& from, const std::string& to) {
    std::string s = kGoodCard;
    // Just the first match is replaced. If `from` is absent the card stays as it was and the
    // expectation below names the text. It is not a fatal assertion because those need a function
    // that returns void.
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return WithCard(s);
}

TEST(InventoryCards, GoodCardLoadsEveryField) {
    // Position 1 lies right after the opening brace, so the flag is inserted as the card's first
    // field.
    InventoryCardsResult r = ParseInventoryCards(
        WithCard(std::string(kGoodCard).replace(1, 0, R"("unlockByDefault": true, )")), "cards.json");
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
    ASSERT_EQ(r.cards.size(), 1u);
    const InventoryCard& c = r.cards[0];
    EXPECT_EQ(c.name, "Rifle");
    EXPECT_EQ(c.weaponIndex, 1);
    EXPECT_EQ(c.price, 100);
    EXPECT_TRUE(c.unlockByDefault);
    // Five different values in a fixed order, so two stats read into each other's fields would
    // show.
    EXPECT_EQ(std::vector<int>({c.Damage, c.Accuracy, c.Handling, c.Range, c.RateOfFire}),
              std::vector<int>({1, 2, 3, 4, 5}));
    // The green part of #102030 is hex 20, which is 32, and 32 / 255 is about 0.125.
    EXPECT_NEAR(c.preview.color.g, 0x20 / 255.0f, 1e-6f);
    ASSERT_EQ(c.preview.body.size(), 1u);
    // The accent may be left out of a card and is then empty; a missing or empty body is a fault.
    EXPECT_TRUE(c.preview.accent.empty());
}

// A JSON text with a fault and the part of the message it must give. Matching a part leaves the
// tail of the wording free to change.
struct FaultCase {
    const char* label;
    std::string json;
    std::string expected;  // a part of the first message
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }
};

class CardFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CardFaults, AreReportedWithFileFieldAndProblem) {
    InventoryCardsResult r = ParseInventoryCards(GetParam().json, "cards.json");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.cards.empty()) << "a file with a fault gives no cards";
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors[0].find(GetParam().expected), std::string::npos) << r.errors[0];
    // rfind with start position 0 can match only at the very beginning, so this tests for a
    // prefix.
    EXPECT_EQ(r.errors[0].rfind("cards.json: ", 0), 0u) << r.errors[0];
}

// Most edits keep the JSON valid so that the field check is reached: MissingName also removes the
// comma after the field, and MissingStat the one before it. The exceptions are the broken text and
// 1e400, which exceeds the largest double of about 1.8e308 and is refused as JSON.
// RectOutsideTheGrid starts at x 60 with width 5 and so ends at 65, one past the 64 columns.
// TwoCardsForOneWeapon repeats the good card, and the fault is placed on the second one.
INSTANTIATE_TEST_SUITE_P(
    Cards, CardFaults,
    ::testing::Values(
        FaultCase{"NotJson", "{ cards: ", "(file): is not valid JSON"},
        FaultCase{"NumberBeyondADouble", R"({"cards": [{"Price": 1e400}]})", "(file): is not valid JSON"},
        FaultCase{"NotAnObject", "[1, 2]", "(file): must be an object"},
        FaultCase{"NoCards", "{}", "cards: is missing"},
        FaultCase{"EmptyCards", R"({"cards": []})", "cards: must be a list of 1 to 8 cards"},
        FaultCase{"UnknownTopField", R"({"cards": [], "extra": 1})", "extra: is not a known field"},
        FaultCase{"CardNotAnObject", R"({"cards": [3]})", "cards[0]: must be an object"},
        FaultCase{"MissingName", Edited(R"("name": "Rifle", )", ""), "cards[0].name: is missing"},
        FaultCase{"EmptyName", Edited(R"("Rifle")", R"("")"), "cards[0].name: must be a text of 1 to 18"},
        FaultCase{"NegativePrice", Edited("\"price\": 100", "\"price\": -5"), "cards[0].price: must be between 0"},
        FaultCase{"PriceAsText", Edited("\"price\": 100", "\"price\": \"100\""), "cards[0].price: must be a whole number"},
        FaultCase{"FractionalStat", Edited("\"Damage\": 1", "\"Damage\": 1.5"),
                  "cards[0].stats.Damage: must be a whole number"},
        FaultCase{"StatAbove100", Edited("\"Range\": 4", "\"Range\": 101"), "cards[0].stats.Range: must be between 0 and 100"},
        FaultCase{"MissingStat", Edited(", \"RateOfFire\": 5", ""), "cards[0].stats.RateOfFire: is missing"},
        FaultCase{"MisspelledStat", Edited("\"Handling\"", "\"handling\""), "cards[0].stats.handling: is not a known field"},
        FaultCase{"WeaponOutOfRange", Edited("\"weaponIndex\": 1", "\"weaponIndex\": 7"),
                  "cards[0].weaponIndex: must be between 0 and 6"},
        FaultCase{"FreeFlagNotBool", Edited("\"price\"", "\"unlockByDefault\": \"yes\", \"price\""),
                  "cards[0].unlockByDefault: must be true or false"},
        FaultCase{"BadColour", Edited("#102030", "blue"), "cards[0].preview.color: must be a colour written #rrggbb"},
        FaultCase{"RectOutsideTheGrid", Edited("[0, 0, 4, 2]", "[60, 0, 5, 2]"),
                  "cards[0].preview.body[0]: must lie inside the 64 x 24 preview grid"},
        FaultCase{"RectOfThreeNumbers", Edited("[0, 0, 4, 2]", "[0, 0, 4]"),
                  "cards[0].preview.body[0]: must be four whole numbers"},
        FaultCase{"NoBody", Edited("\"body\": [[0, 0, 4, 2]]", "\"body\": []"), "cards[0].preview.body: must be a list"},
        FaultCase{"TwoCardsForOneWeapon", std::string(R"({"cards": [)") + kGoodCard + "," + kGoodCard + "]}",
                  "cards[1].weaponIndex: weapon 1 already has a card"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(InventoryCards, EveryFaultOfAFileIsReported) {
    std::string card = kGoodCard;
    // The lengths 12 and 11 are those of the searched texts, quotes included, and must change
    // along with them.
    card.replace(card.find("\"price\": 100"), 12, "\"price\": -1");
    card.replace(card.find("\"Damage\": 1"), 11, "\"Damage\": 900");
    InventoryCardsResult r = ParseInventoryCards(WithCard(card), "cards.json");
    // One fault sits in the card and one in its nested stats, so parsing has to go on after the
    // first.
    EXPECT_EQ(r.errors.size(), 2u);
}

TEST(InventoryCards, MissingFileIsReportedByName) {
    InventoryCardsResult r = LoadInventoryCards("/no/such/dir/cards.json");
    ASSERT_EQ(r.errors.size(), 1u);
    // The path takes the place of the file name, and (file) the place of a field, since the fault
    // concerns the file as a whole.
    EXPECT_EQ(r.errors[0], "/no/such/dir/cards.json: (file): cannot be read");
}

TEST(InventoryCards, ShippedCardsCoverEveryWeaponWithSensibleStats) {
    InventoryCardsResult r = LoadInventoryCards(DefaultInventoryCardsPath());
    // The message checks for an empty error list first, because reading errors[0] would then be
    // out of bounds.
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "no cards" : r.errors[0]);
    ASSERT_EQ(r.cards.size(), static_cast<size_t>(kWeaponCount));
    std::set<int> weapons;
    for (const InventoryCard& c : r.cards) weapons.insert(c.weaponIndex);
    // A set drops duplicates, so an equal size means that no two cards share a weapon.
    EXPECT_EQ(weapons.size(), static_cast<size_t>(kWeaponCount));

    auto card = [&](int weapon) {
        // Cards are looked up by weapon because the file may list them in another order; only the
        // place of card 0 is fixed, by a check below.
        return *std::find_if(r.cards.begin(), r.cards.end(), [weapon](const InventoryCard& c) { return c.weaponIndex == weapon; });
    };
    const InventoryCard pistol = card(0), rifle = card(1), shotgun = card(2), sniper = card(3), melee = card(4);
    // Either way of being free will do: a price of zero or less, or the default unlock flag.
    EXPECT_TRUE(pistol.price <= 0 || pistol.unlockByDefault) << "the starting pistol is free";
    EXPECT_EQ(r.cards[0].weaponIndex, 0) << "card 0, always owned, is the pistol";
    EXPECT_GT(sniper.Range, rifle.Range);
    EXPECT_GT(rifle.Range, shotgun.Range);
    EXPECT_GT(sniper.Accuracy, rifle.Accuracy);
    EXPECT_GT(shotgun.Damage, pistol.Damage);
    EXPECT_GT(rifle.RateOfFire, sniper.RateOfFire);
    EXPECT_GT(pistol.Handling, sniper.Handling);
    // The loop includes the melee card itself, hence "at least" and not "greater".
    for (const InventoryCard& c : r.cards) EXPECT_GE(c.Range, melee.Range) << c.name;
    for (const InventoryCard& c : r.cards) {
        if (c.weaponIndex == 0) continue;
        EXPECT_GT(c.price, 0) << c.name << " is bought with coins";
    }
}

TEST(InventoryCards, PreviewPaintsBodyThenAccentOnATransparentGrid) {
    CardPreview p;
    p.color = Color(1, 0, 0, 1);
    p.accentColor = Color(0, 0, 1, 1);
    // Rectangles are x, y, width, height: the body fills columns 0 to 3 of rows 0 and 1, and the
    // accent covers the single cell (2, 1) inside it. The cells (4, 0) and (0, 2) read below lie
    // just outside the body.
    p.body = {{0, 0, 4, 2}};
    p.accent = {{2, 1, 1, 1}};
    auto tex = MakePreviewTexture(p);
    ASSERT_EQ(tex->width(), kPreviewWidth);
    ASSERT_EQ(tex->height(), kPreviewHeight);
    EXPECT_EQ(tex->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(tex->GetPixel(2, 1), Color(0, 0, 1, 1)) << "the accent is on top";
    EXPECT_EQ(tex->GetPixel(4, 0), Color(0, 0, 0, 0));
    EXPECT_EQ(tex->GetPixel(0, 2), Color(0, 0, 0, 0)) << "y counts up from the bottom row";
    EXPECT_GT(tex->version(), 0u);
}

}  // namespace
}  // namespace fps
