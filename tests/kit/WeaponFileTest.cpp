// Weapon files: the game's own set must load and hold what the modes and
// menus need; a broken file names its file, field and problem.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/WeaponController.h"
#include "kit/WeaponFile.h"
#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// Checks weapon definitions at four stages: one JSON text through ParseWeapon, a list of parsed
// results through CheckWeaponSet, the real folder through LoadWeaponFolder, and a definition
// applied to a live controller. Weapon writes a minimal text, to which a case adds the field it
// wants to test. Good and FullSet skip the parser and build results by hand, so the rules for a
// set are tested apart from the rules for a file. Errors are compared as text, so a change of
// wording in the loader has to be made here as well.
std::string Weapon(const std::string& extra, int index = 0, const std::string& kind = "pistol") {
    return R"({ "format": 1, "index": )" + std::to_string(index) + R"(, "name": "W", "kind": ")" + kind + "\"" +
           (extra.empty() ? "" : ", " + extra) + " }";
}

TEST(WeaponFileTest, TheGamesWeaponsLoadAsAValidSet) {
    const WeaponSet set = LoadWeaponFolder(DefaultWeaponFolder());
    // Reports each error on its own before the count is asserted, so a bad file is named rather
    // than showing up only as a wrong total.
    for (const std::string& e : set.errors) ADD_FAILURE() << e;
    ASSERT_EQ(set.weapons.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(set.weapons[static_cast<size_t>(i)].index, i);
    const WeaponDefinition& sniper = set.weapons[3];
    EXPECT_EQ(sniper.kind, WeaponKind::Sniper);
    EXPECT_TRUE(sniper.scope);
    EXPECT_TRUE(sniper.ballistic);
    EXPECT_FALSE(sniper.bullet.empty());
    EXPECT_EQ(set.weapons[4].kind, WeaponKind::Melee) << "the level menu hands out weapon 4 in survival";
    EXPECT_EQ(set.weapons[0].kind, WeaponKind::Pistol);
    EXPECT_EQ(set.weapons[1].kind, WeaponKind::Rifle);
}

struct BadCase {
    const char* name;
    std::string json;
    std::string message;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class WeaponFileBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(WeaponFileBadTest, NamesTheFileTheFieldAndTheProblem) {
    const WeaponLoadResult r = ParseWeapon(GetParam().json, "content/weapons/test.json");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error, "content/weapons/test.json: " + GetParam().message);
}

// The result holds a single error text, so each entry breaks one rule. Some look at one value,
// such as index 40 above the limit of 31; others compare fields, such as a reload step of 6
// against a clip of 5, or depend on the kind, such as a sniper rifle without zoom. Nested fields
// are named with a dot, as in zoom.fob.
INSTANTIATE_TEST_SUITE_P(
    Files, WeaponFileBadTest,
    ::testing::Values(
        BadCase{"version", R"({ "format": 2, "index": 0, "name": "W", "kind": "pistol" })",
                "format: unsupported version 2 (this build reads 1)"},
        BadCase{"noIndex", R"({ "format": 1, "name": "W", "kind": "pistol" })", "index: missing (required)"},
        BadCase{"indexRange", Weapon("", 40), "index: out of range (40; allowed 0 to 31)"},
        BadCase{"kind", Weapon("", 0, "laser"),
                "kind: unknown kind \"laser\" (one of pistol, rifle, smg, shotgun, sniper, melee)"},
        BadCase{"fireRate", Weapon(R"("fireRate": 0)"), "fireRate: out of range (0; allowed above 0 to 10)"},
        BadCase{"clipKind", Weapon(R"("clip": 2.5)"), "clip: expected a whole number, got 2.5"},
        BadCase{"reloadStep", Weapon(R"("clip": 5, "bulletsToReload": 6)"),
                "bulletsToReload: more than the clip holds (6 > 5)"},
        BadCase{"unknown", Weapon(R"("fireRat": 0.2)"), "fireRat: unknown field"},
        BadCase{"nestedUnknown", Weapon(R"("zoom": { "sensitivity": 0.5, "fob": 10 })"), "zoom.fob: unknown field"},
        BadCase{"zoomNeedsSensitivity", Weapon(R"("zoom": { "fov": 30 })"), "zoom.sensitivity: missing (required)"},
        BadCase{"sound", Weapon(R"("sound": "bang")"),
                "sound: unknown shot sound \"bang\" (one of shot_pistol, shot_rifle, shot_shotgun, shot_sniper, "
                "shot_silenced)"},
        BadCase{"meleeNeedsSwing", Weapon("", 0, "melee"), "melee: missing (required for a melee weapon)"},
        BadCase{"gunSwings", Weapon(R"("melee": { "swingDelay": 0.2 })"),
                "melee: only melee weapons swing (a gun's quick melee needs no settings)"},
        BadCase{"sniperZoom", Weapon("", 0, "sniper"), "zoom: missing (required for a sniper rifle)"},
        BadCase{"emptyBullet", Weapon(R"("ballistic": { "bullet": "" })"), "ballistic.bullet: empty bullet record name"},
        BadCase{"gunBlocks", Weapon(R"("block": { "defense": 0.5 })"), "block: only melee weapons block"},
        BadCase{"modelPath", Weapon(R"("model": "../../secret")"),
                "model: \"../../secret\" is not a model name (lower-case letters, digits and '_', 1 to 64)"},
        BadCase{"modelEmpty", Weapon(R"("model": "")"),
                "model: \"\" is not a model name (lower-case letters, digits and '_', 1 to 64)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeaponFileTest, TheModelInHandIsTheFilesOwnNameUnlessTheFileNamesAnother) {
    // A weapon added under a new name can borrow a shipped model.
    const WeaponLoadResult own = ParseWeapon(Weapon(""), "content/weapons/desert_eagle.json");
    ASSERT_TRUE(own.ok()) << own.error;
    // The path loses its folder and .json ending, and what remains is the default model name.
    EXPECT_EQ(own.weapon.model, "desert_eagle");
    const WeaponLoadResult borrowed = ParseWeapon(Weapon(R"("model": "pistol_m9")"), "content/weapons/desert_eagle.json");
    ASSERT_TRUE(borrowed.ok()) << borrowed.error;
    EXPECT_EQ(borrowed.weapon.model, "pistol_m9");
}

TEST(WeaponFileTest, SyntaxErrorsStopAtTheDocument) {
    const WeaponLoadResult r = ParseWeapon("{ \"format\": 1, ", "content/weapons/test.json");
    EXPECT_EQ(r.error.rfind("content/weapons/test.json: (document): not valid JSON", 0), 0u) << r.error;
    // A number beyond a double is a syntax error too, not a crash.
    const WeaponLoadResult huge = ParseWeapon(R"({ "format": 1, "damage": 1e400 })", "content/weapons/test.json");
    EXPECT_EQ(huge.error.rfind("content/weapons/test.json: (document): not valid JSON", 0), 0u) << huge.error;
}

// Leaves error empty, which is what makes the result count as loaded. One argument sets scope and
// ballistic together because the set's sniper rule asks for both on the same weapon.
WeaponLoadResult Good(int index, WeaponKind kind, bool scopedBallistic = false) {
    WeaponLoadResult r;
    r.file = "w" + std::to_string(index) + ".json";
    r.weapon.index = index;
    r.weapon.kind = kind;
    r.weapon.scope = scopedBallistic;
    r.weapon.ballistic = scopedBallistic;
    return r;
}

// Seven weapons that pass the set's checks: indices 0 to 6 without a gap and each of the six kinds
// at least once. A test breaks what it needs in its own copy.
std::vector<WeaponLoadResult> FullSet() {
    return {Good(0, WeaponKind::Pistol),  Good(1, WeaponKind::Rifle), Good(2, WeaponKind::Shotgun),
            Good(3, WeaponKind::Sniper, true), Good(4, WeaponKind::Melee), Good(5, WeaponKind::Smg),
            Good(6, WeaponKind::Sniper, true)};
}

// Looks for one exact message and ignores the others, since a single fault can raise several, such
// as a gap and an absent kind.
bool Has(const WeaponSet& s, const std::string& text) {
    return std::any_of(s.errors.begin(), s.errors.end(), [&](const std::string& e) { return e == text; });
}

TEST(WeaponFileTest, TheSetNeedsEveryIndexOnceTheStartingWeaponsAndEachKind) {
    EXPECT_TRUE(CheckWeaponSet(FullSet(), "weapons").ok());

    auto files = FullSet();
    // The later entry goes first, so erasing it does not shift the position of weapon 2. With 0,
    // 1, 3, 4 and 5 left, 2 is a gap below the highest index, while 6 lies beyond it and is
    // reported as a starting weapon. Weapon 2 was the sole shotgun, so its kind is absent too.
    files.erase(files.begin() + 6);
    files.erase(files.begin() + 2);
    const WeaponSet gaps = CheckWeaponSet(files, "weapons");
    EXPECT_TRUE(Has(gaps, "weapons: index: no weapon 2 (indices run from 0 up)"));
    EXPECT_TRUE(Has(gaps, "weapons: index: no weapon 6 (a match or menu starts with it)"));
    EXPECT_TRUE(Has(gaps, "weapons: kind: no shotgun in the set"));

    files = FullSet();
    files[5].weapon.index = 4;
    EXPECT_TRUE(Has(CheckWeaponSet(files, "weapons"), "w5.json: index: 4 is taken by w4.json"));

    files = FullSet();
    // Weapon 3 keeps only its scope and weapon 6 only its ballistic bullets, so neither meets the
    // rule alone and the two do not count together.
    files[3].weapon.ballistic = false;
    files[6].weapon.scope = false;
    EXPECT_TRUE(Has(CheckWeaponSet(files, "weapons"),
                    "weapons: kind: no sniper rifle with a scope and ballistic bullets in the set"));

    files = FullSet();
    // A failed result leaves its index empty, so the set lists both the file's own error and the
    // gap at 1.
    files[1].error = "w1.json: damage: out of range";
    const WeaponSet bad = CheckWeaponSet(files, "weapons");
    EXPECT_TRUE(Has(bad, "w1.json: damage: out of range")) << "a bad file's own message comes first";
    EXPECT_TRUE(Has(bad, "weapons: index: no weapon 1 (indices run from 0 up)"));
}

// A bad file leaves out its own weapon and nothing else: the pistol with a
// negative clip must not disarm every mode.
TEST(WeaponFileTest, ABadFileLeavesOutOnlyItsWeapon) {
    struct Case {
        const char* name;
        std::vector<int> bad;
    };
    for (const Case& c : {Case{"pistol", {0}}, Case{"shotgun and smg", {2, 5}}, Case{"the sniper rifles", {3, 6}}}) {
        SCOPED_TRACE(c.name);
        auto files = FullSet();
        for (int i : c.bad) files[static_cast<size_t>(i)].error = "w" + std::to_string(i) + ".json: clip: out of range";
        const WeaponSet set = CheckWeaponSet(files, "weapons");
        EXPECT_FALSE(set.ok());
        for (int i : c.bad) EXPECT_TRUE(Has(set, "w" + std::to_string(i) + ".json: clip: out of range"));
        std::vector<int> kept;
        for (const WeaponDefinition& w : set.weapons) kept.push_back(w.index);
        std::vector<int> expected;
        for (int i = 0; i < 7; ++i) {
            // Expected are the indices not in bad, in rising order; for 2 and 5 that is 0, 1, 3,
            // 4, 6.
            if (std::find(c.bad.begin(), c.bad.end(), i) == c.bad.end()) expected.push_back(i);
        }
        EXPECT_EQ(kept, expected);
    }
}

// The definition is applied to a component on a real GameObject, hence the engine fixture; the
// other tests here work on plain data.
class WeaponDefinitionTest : public EngineFixture {};

TEST_F(WeaponDefinitionTest, ADefinitionTunesAWeaponWithAFullClip) {
    WeaponDefinition d;
    d.name = "Test";
    d.clip = 7;
    d.ammo = 21;
    d.bulletsToReload = 1;
    d.scope = true;
    d.canZoom = true;
    d.ballistic = true;
    d.bullet = "sniper_338_lapua";
    d.melee = false;
    d.meleeSwingDelay = 0.3f;
    d.sound = "shot_sniper";
    d.model = "sniper_bolt";
    auto* w = GameObject::Create("W")->AddComponent<WeaponController>();
    ApplyWeaponDefinition(d, *w);
    EXPECT_EQ(w->bulletsPerClip, 7);
    // The clip of 7 starts full, and the 21 spare rounds are not reduced to fill it.
    EXPECT_EQ(w->bulletsLeft, 7);
    EXPECT_EQ(w->ammo, 21);
    EXPECT_EQ(w->bulletsToReload, 1);
    EXPECT_TRUE(w->m_useDynamicScopeSystem);
    EXPECT_TRUE(w->useActionCamera);
    EXPECT_EQ(w->m_bulletRecord, "sniper_338_lapua");
    EXPECT_EQ(w->meleeSwingDelay, 0) << "only melee definitions swing";
    EXPECT_EQ(w->fireSound.name(), "shot_sniper");
    EXPECT_EQ(w->modelName, "sniper_bolt");
}

}  // namespace
}  // namespace fps::test
