// Enemy templates as content: every shipped file loads, bad files name the
// file, field and problem, a template becomes a complete NPC, the NPC
// animator plays the agent's contract, and the game's hooks are installed.

#include <fstream>

#include "ai/AiFixture.h"
#include "ai/NpcGameHooks.h"
#include "ai/NpcModel.h"
#include "core/GameController.h"
#include "kit/ModelPart.h"
#include "kit/NpcHitbox.h"
#include "kit/NpcLayers.h"
#include "kit/TagLocationDamage.h"
#include "levels/InGameController.h"
#include "levels/LevelLibrary.h"

namespace fps::test {
namespace {

// Most of these tests inspect loaded data or a freshly built object and need no nav mesh; the
// hooks test bakes a level for itself because it spawns a live NPC.
class AiTemplateTest : public AiFixture {};

TEST_F(AiTemplateTest, EveryShippedTemplateLoads) {
    const EnemyTemplateSet set = LoadEnemyTemplates(DefaultContentDir());
    // Each loading error becomes a failure of its own without stopping the test, so one run
    // reports all the bad files.
    for (const std::string& e : set.errors) ADD_FAILURE() << e;
    std::vector<std::string> names;
    for (const EnemyTemplate& t : set.enemies) names.push_back(t.name);
    // The comparison covers order as well as content: the loader must return the templates sorted
    // by name. Shipping a new template means adding it here in its sorted place.
    EXPECT_EQ(names, (std::vector<std::string>{"friendly", "heavy", "runner_zombie", "sniper", "soldier", "zombie"}));
    const EnemyTemplateMap prefabs = BuildEnemyPrefabs(set.enemies);
    // The map is keyed by template name, and these are the names that must be found in it.
    for (const char* levelName : {"soldier", "sniper", "zombie"}) EXPECT_TRUE(prefabs.count(levelName)) << levelName;
    for (const EnemyTemplate& t : set.enemies) {
        EXPECT_LE(t.shootRange, t.attackRange) << t.name;
        // Comparing the two conditions for equality checks both directions: faction 1 must take
        // orders, and no other faction may.
        EXPECT_EQ(t.faction == 1, t.followOnUse) << t.name << ": only the friendly takes orders";
    }
}

TEST_F(AiTemplateTest, BadFilesNameTheFieldAndTheProblem) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each row holds a single mistake, because the load reports one error string. Messages read
    // file, field, problem; nested fields are joined with dots, list entries carry their index,
    // and a fault in the document as a whole is reported under (file).
    const Case cases[] = {
        {"{", "e.json: (file): not valid JSON"},
        {"[1]", "e.json: (file): expected an object, got an array"},
        {R"({"name": "x"})", "e.json: format: missing (required)"},
        {R"({"format": 2, "name": "x"})", "e.json: format: unsupported version 2 (this build reads 1)"},
        {R"({"format": 1})", "e.json: name: missing (required)"},
        {R"({"format": 1, "name": "x", "health": 0})", "e.json: health: out of range (0; allowed 1 to 10000)"},
        {R"({"format": 1, "name": "x", "faction": 1.5})", "e.json: faction: expected a whole number, got a number"},
        {R"({"format": 1, "name": "x", "movement": {"runSpeed": "fast"}})",
         "e.json: movement.runSpeed: expected a number, got a string"},
        {R"({"format": 1, "name": "x", "movement": {"runSped": 3}})", "e.json: movement.runSped: unknown field"},
        {R"({"format": 1, "name": "x", "weapn": {}})", "e.json: weapn: unknown field"},
        {R"({"format": 1, "name": "x", "weapon": {"sound": "shot_laser"}})",
         "e.json: weapon.sound: unknown sound \"shot_laser\""},
        {R"({"format": 1, "name": "x", "voice": {"taunts": ["radio_chatter_9"]}})",
         "e.json: voice.taunts[0]: unknown sound \"radio_chatter_9\""},
        {R"({"format": 1, "name": "x", "body": {"colours": {"skin": "red"}}})",
         "e.json: body.colours.skin: expected a colour \"#rrggbb\", got \"red\""},
        {R"({"format": 1, "name": "x", "perception": {"attackRange": 10, "shootRange": 20}})",
         "e.json: perception.shootRange: must not exceed perception.attackRange"},
        {R"({"format": 1, "name": "x", "body": "tall"})", "e.json: body: expected an object, got a string"},
    };
    for (const Case& c : cases) {
        const EnemyTemplateLoad load = ParseEnemyTemplate(c.json, "e.json");
        // The whole text is compared, so rewording a message in the parser means changing its row
        // here.
        EXPECT_EQ(load.error, c.message) << c.json;
    }
    const EnemyTemplateLoad good = ParseEnemyTemplate(
        R"({"format": 1, "name": "x", "weapon": {"sound": ""}, "body": {"colours": {"skin": "#FF8000"}}})", "e.json");
    ASSERT_TRUE(good.ok()) << good.error;
    // The hex pair 80 is 128, so green is 128/255, about 0.5. The format has no alpha digits and
    // the colour comes out opaque. Capital hex digits are accepted.
    EXPECT_EQ(good.enemy.body.skin, Color(1, 128.0f / 255.0f, 0, 1));
    EXPECT_TRUE(good.enemy.weapon.sound.empty());
    // Loading from disk puts the full path in front of the message, while parsing uses whatever
    // file name the caller passes.
    EXPECT_EQ(LoadEnemyTemplate("/nonexistent/e.json").error, "/nonexistent/e.json: (file): cannot be read");
}

TEST_F(AiTemplateTest, ATemplateBuildsACompleteNpc) {
    EnemyTemplate t;
    t.name = "grunt";
    t.health = 130;
    t.faction = 3;
    t.runSpeed = 4.5f;
    t.weapon.damage = 11;
    t.body.uniform = Color(0.1f, 0.2f, 0.3f);
    // The clone is examined without stepping a frame, so everything below has to be in place from
    // the prefab and its instantiation alone.
    GameObject* go = Instantiate(BuildEnemyPrefab(t), {1, 0, 2}, Quaternion::identity);
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name(), "grunt(Clone)");
    EXPECT_EQ(go->layer(), kLayerNpc);
    AI* ai = go->GetComponent<AI>();
    ASSERT_TRUE(ai);
    EXPECT_EQ(ai->factionNum, 3);
    EXPECT_FLOAT_EQ(ai->runSpeed, 4.5f);
    EXPECT_FLOAT_EQ(go->GetComponent<NpcHealth>()->hitPoints, 130);
    EXPECT_FLOAT_EQ(go->GetComponent<NpcWeapon>()->damage, 11);
    EXPECT_TRUE(go->GetComponent<NavMeshAgent>());

    std::vector<HitLocation> zones;
    // Each hit zone must point at the health component of this clone. A reference still aimed at
    // the prefab would send damage to the wrong object. The zones sit on their own layer, apart
    // from the root's.
    for (NpcHitbox* h : go->GetComponentsInChildren<NpcHitbox>()) {
        EXPECT_EQ(h->gameObject()->layer(), kLayerNpcBody);
        EXPECT_EQ(h->health.get(), go->GetComponent<NpcHealth>());
        zones.push_back(h->GetComponent<TagLocationDamage>()->location);
    }
    // The list is in the order the children are found, legs first and head last, so reordering the
    // zones in the prefab builder breaks this check.
    EXPECT_EQ(zones, (std::vector<HitLocation>{HitLocation::Legs, HitLocation::Torso, HitLocation::Head}));

    Transform* model = go->transform()->Find("Model");
    ASSERT_TRUE(model);
    // The agent drives its animations through this reference, so like the health links it must
    // lead to the clone's own model child.
    EXPECT_EQ(ai->objectWithAnims.get(), model);
    auto* animator = model->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->runtimeAnimatorController());
    EXPECT_TRUE(animator->HasParameter("AnimState"));
    EXPECT_TRUE(animator->HasParameter("Attack"));
    const auto parts = model->GetComponentsInChildren<ModelPart>();
    EXPECT_GE(parts.size(), 13u);
    // The torso must carry the uniform colour set above, which shows that the template's colours
    // reach the model parts.
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(),
                            [&](ModelPart* p) { return p->name() == "Torso" && p->colour == t.body.uniform; }));
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](ModelPart* p) { return p->onWeapon; }));
    // The head part sits near the top of a 1.8 m body in the rest pose.
    Transform* head = model->Find("Head");
    ASSERT_TRUE(head);
    // For a height of 1.8 m the expected centre is 1.68 m, so anything from 1.53 to 1.83 m passes.
    EXPECT_NEAR(head->localPosition().y, t.body.height - 0.12f, 0.15f);
}

// The animator is driven by its parameters alone, with no agent attached. The state numbers are
// those the agent tests check: 0 standing, 1 walking, 2 running; 3 is aiming.
TEST_F(AiTemplateTest, TheNpcAnimatorPlaysTheAgentsContract) {
    GameObject* go = GameObject::Create("Model");
    auto* a = go->AddComponent<Animator>();
    a->setRuntimeAnimatorController(LoadNpcAnimator("npc"));
    ASSERT_TRUE(a->runtimeAnimatorController());
    struct Row {
        int animState;
        const char* state;
    };
    // Aim is entered twice, from Run and from Idle. The list ends on it because the attack below
    // is expected to return there.
    for (const Row& r : {Row{1, "Walk"}, Row{2, "Run"}, Row{3, "Aim"}, Row{0, "Idle"}, Row{3, "Aim"}}) {
        a->SetInteger("AnimState", r.animState);
        Run(0.4);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName(r.state)) << r.state;
    }
    a->SetTrigger("Attack");
    // One frame has to be enough for the trigger to start the shot; the following 0.5 s lets it
    // play out.
    Run(kFrame);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Shoot"));
    Run(0.5);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Aim")) << "back to aiming after the shot";
    a->SetTrigger("Die");
    Run(0.2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Death"));
    // The same value led to Idle in the loop above, so staying in Death for 2 s shows that the
    // state has no way out through AnimState.
    a->SetInteger("AnimState", 0);
    Run(2.0);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Death")) << "the dead stay down";
}

TEST_F(AiTemplateTest, TheGameHooksFillOnlyEmptySlots) {
    // The fixture has already put its own hooks in both slots, and the installer leaves filled
    // slots alone, so they must be emptied first.
    NpcHooks::Reset();
    InstallNpcGameHooks();
    ASSERT_TRUE(NpcHooks::match);
    ASSERT_TRUE(NpcHooks::death);
    for (GameStatus s : {GameStatus::MENU, GameStatus::PAUSED, GameStatus::INGAME, GameStatus::STARTING,
                         GameStatus::GAMEOVER, GameStatus::CINEMATICS}) {
        GameController::setGameStatus(s);
        // Guns fall idle in exactly two of the six statuses listed, PAUSED and GAMEOVER; the menu,
        // the start and cinematics do not silence them.
        EXPECT_EQ(NpcHooks::GunsIdle(), s == GameStatus::PAUSED || s == GameStatus::GAMEOVER) << ToString(s);
    }
    // The status is static and the loop leaves it at CINEMATICS, so it is put back to normal play
    // before the kill.
    GameController::setGameStatus(GameStatus::INGAME);

    auto* hud = GameObject::Create("HUD")->AddComponent<InGameController>();
    hud->TotalEnemies = hud->CurrentEnemies = 2;
    BuildLevel();
    AI* npc = Spawn(Soldier(), {0, 0, 0});
    npc->GetComponent<NpcHealth>()->ApplyDamage(500, {}, {}, nullptr, true, false);
    // The count drops from 2 to 1 with no frame stepped after the fatal hit, so the death hook
    // runs inside ApplyDamage. The hit names no attacker, and the kill still counts.
    EXPECT_EQ(hud->CurrentEnemies, 1) << "a death counts on the HUD";

    NpcHooks::death = &deaths;
    InstallNpcGameHooks();
    EXPECT_EQ(NpcHooks::death, &deaths) << "a hook already installed stays";
}

}  // namespace
}  // namespace fps::test
