// The ads across the game's own scenes, headless, on the simulated
// networks: splash, menu, a campaign match started from the weapon cards,
// pause, resume, the endings and the ways out of them, the menu's other ad
// moments, and the reward grants that hide the banners. Every request that
// passed its guard is named in the log ("AdsCall <entry point>", one of the
// controller's debug messages), so each moment's requests are checked in
// order; the full-screen ads are checked on the simulated screen. With ads
// removed only the hides pass and nothing but rewarded ads is ever loaded;
// without an ads set-up the game runs with no controller at all.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AdsFixture.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "levels/GameScenes.h"
#include "levels/GameplayScene.h"
#include "levels/InGameController.h"
#include "platform/ui/GUI.h"
#include "player/FPSPlayer.h"

namespace fps::test {
namespace {

using Requests = std::vector<std::string>;

class AdsGameFlow : public AdsFixture {
protected:
    AdsGameFlow() { GameController::setGameStatus(GameStatus::INGAME); }

    /// The game's scenes with the ads of `ids` and `sim`. Until the Gameplay
    /// scene carries its own AdsCall, one is added after it is built.
    void Register() {
        auto setup = std::make_shared<AdsSetup>();
        setup->ids = ids;
        setup->simulation = sim;
        setup->showDebugs = true;
        GameSceneConfig config;
        config.splash.timeToLoad = 1;
        config.splash.ads = setup;
        std::shared_ptr<LevelLibrary> library = RegisterGameScenes(engine, config);
        engine.RegisterScene(static_cast<int>(Scenes::Gameplay), ToString(Scenes::Gameplay),
                             [library, templates = config.enemyTemplates] {
                                 BuildGameplayScene(*library, templates);
                                 if (!Engine::Current()->FindObjectOfType<AdsCall>()) AddAdsCall();
                             });
    }

    bool InScene(Scenes s) const { return engine.activeSceneIndex() == static_cast<int>(s); }

    /// The requests named in the log since the last call, in order.
    Requests Take() {
        Requests out;
        for (const LogEntry& e : log.entries()) {
            if (e.message.rfind("AdsCall ", 0) == 0) out.push_back(e.message.substr(8));
            if (e.message.rfind("ERROR ", 0) == 0) ++lostRewards;
        }
        log.Clear();
        return out;
    }

    /// Clicks the button `name` under the object `root`, then runs a frame.
    bool Press(const char* root, const char* name) {
        GameObject* r = GameObject::Find(root);
        if (!r) return false;
        for (Button* b : r->GetComponentsInChildren<Button>()) {
            if (b->gameObject()->name() == name && b->isActiveAndEnabled()) {
                bool clicked = EventSystem::current()->ClickObject(b->gameObject());
                Step();
                return clicked;
            }
        }
        return false;
    }

    /// The splash, with the ad controller it makes, until the menu opens.
    void Boot() {
        engine.LoadSceneNow(static_cast<int>(Scenes::Splash));
        controller = AdsController::Instance();
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(StepUntil([&] { return InScene(Scenes::Mainmenu); }, 40));
    }

    /// The format of the full-screen ad on screen ("" when none).
    std::string OnScreen() {
        AdOverlay* o = Overlay();
        return o ? o->format() : std::string();
    }
    /// Presses the ad's close button, then runs a frame.
    bool CloseOnScreenAd() {
        bool closed = CloseAd();
        Step();
        return closed;
    }
    int ShowsOf(const std::string& id) { return Sim().Shows(id); }
    int LoadsOf(const std::string& id) { return Sim().LoadRequests(id); }
    int InterstitialShows() {
        return ShowsOf(ids.interstitialMainId) + ShowsOf(ids.interstitialGameId) +
               ShowsOf(ids.vantorInterstitialVideoString);
    }

    /// Splash to the menu, then through mode 0 and level 0 to the weapon
    /// cards and their play button, into the match until play begins.
    /// `menuRequests` gets each menu moment's requests.
    void PlayIntoACampaignMatch(std::vector<Requests>& menuRequests) {
        Boot();
        if (HasFatalFailure()) return;
        menuRequests.push_back(Take());  // the splash handing over
        Step();
        menuRequests.push_back(Take());  // the menu's first frame
        ASSERT_TRUE(Press("MainMenuPanel", "PlayButton"));
        ASSERT_TRUE(Press("ModeSelectPanel", "Mode0"));
        ASSERT_TRUE(Press("ModeSelectPanel", "PlayButton"));
        menuRequests.push_back(Take());
        if (!OnScreen().empty()) {
            ASSERT_TRUE(CloseOnScreenAd());
        }
        ASSERT_TRUE(Press("LevelSelectPanel", "Level0"));
        ASSERT_TRUE(Press("InventoryPanel", "PlayButton"));
        menuRequests.push_back(Take());
        ASSERT_TRUE(InScene(Scenes::Gameplay));
        Step();  // the match's first frame
        if (!OnScreen().empty()) {
            ASSERT_TRUE(CloseOnScreenAd());
        }
        ASSERT_TRUE(StepUntil([] { return GameController::gameStatus() == GameStatus::INGAME; }, 40));
    }

    /// Every enemy of the level counted dead, as each death reports itself
    /// to the HUD; the win follows 3 s later.
    void WinTheMatch() {
        InGameController* hud = InGameController::instance();
        ASSERT_NE(hud, nullptr);
        ASSERT_GT(hud->CurrentEnemies, 0);
        for (int left = hud->CurrentEnemies; left > 0; --left) hud->CheckEnemies();
        ASSERT_TRUE(StepUntil([] { return GameController::gameStatus() == GameStatus::GAMEOVER; }, 60));
    }

    Debug::Capture log;
    /// "ERROR ..." messages of the reward dispatch seen by Take.
    int lostRewards = 0;
};

const Requests kBothHidden = {"HideSmallBanner", "HideLargeBanner"};
const Requests kEndOfPlay = {"ShowSmallBanner", "ShowLargeBanner", "ShowShuffleVantor_AdmobInterstitial"};

Requests Twice(const Requests& r) {
    Requests out = r;
    out.insert(out.end(), r.begin(), r.end());
    return out;
}

TEST_F(AdsGameFlow, EachMomentOfTheGameMakesItsRequestsInOrder) {
    Register();
    std::vector<Requests> menu;
    PlayIntoACampaignMatch(menu);
    if (HasFatalFailure()) return;
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0], Requests{"ShowSmallBanner"}) << "the splash hands over";
    EXPECT_EQ(menu[1], (Requests{"ShowSmallBanner", "HideLargeBanner"})) << "the menu's first frame";
    EXPECT_EQ(menu[2], Requests{"ShowShuffleVantor_AdmobInterstitial"}) << "the level panel opens";
    EXPECT_EQ(menu[3], kEndOfPlay) << "play from the weapon cards";
    EXPECT_EQ(InterstitialShows(), 2) << "both interstitial requests of the menu showed one";
    // The match's first frame: the match state and the HUD each hide both banners.
    EXPECT_EQ(Take(), Twice(kBothHidden)) << "the match begins";

    ASSERT_TRUE(Press("HUD", "PauseButton"));
    ASSERT_EQ(GameController::gameStatus(), GameStatus::PAUSED);
    EXPECT_EQ(Take(), kEndOfPlay) << "pause";
    EXPECT_NE(OnScreen(), "") << "the pause shows an interstitial";
    EXPECT_TRUE(controller->FullScreenAdShowing());
    ASSERT_TRUE(CloseOnScreenAd());
    EXPECT_FALSE(controller->FullScreenAdShowing());

    ASSERT_TRUE(Press("PauseScreen", "ResumeButton"));
    ASSERT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    EXPECT_EQ(Take(), kBothHidden) << "resume";
    GameController::instance()->GameResumed();
    EXPECT_EQ(Take(), Requests{}) << "resume while playing asks for nothing";

    StepFor(1.0);  // the next interstitial loads
    const int before = InterstitialShows();
    WinTheMatch();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Take(), kEndOfPlay) << "the win";
    EXPECT_EQ(InterstitialShows(), before + 1) << "an interstitial at the end of the match";
    EXPECT_NE(OnScreen(), "");
    ASSERT_TRUE(CloseOnScreenAd());
    Take();

    ASSERT_TRUE(Press("GameWinScreen", "HomeButton"));
    EXPECT_EQ(Take(), kEndOfPlay) << "home";
    ASSERT_TRUE(InScene(Scenes::Mainmenu));
    Step();
    EXPECT_EQ(Take(), (Requests{"ShowSmallBanner", "HideLargeBanner"})) << "the menu again";
    EXPECT_EQ(lostRewards, 0);
}

// An interstitial over a campaign match in play: while it covers the screen
// the match stands still (the clock, the world, the player) and nothing hurts
// the player; the crosshair, drawn last of the HUD, is not painted over the
// ad. Closing the ad gives the match back as it was.
TEST_F(AdsGameFlow, AFullScreenAdOverAMatchHoldsItUntilItCloses) {
    Register();
    std::vector<Requests> menu;
    PlayIntoACampaignMatch(menu);
    if (HasFatalFailure()) return;
    StepFor(1.0);  // play, and the next interstitial loads
    InGameController* hud = InGameController::instance();
    FPSPlayer* player = FPSPlayer::instance();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(GUI::drawList().empty()) << "the crosshair is drawn in play";

    ASSERT_NE(AdsCall::Instance(), nullptr);
    AdsCall::Instance()->ShowShuffleVantor_AdmobInterstitial();
    Step();
    ASSERT_EQ(OnScreen(), "Interstitial");
    const float clock = hud->timer();
    const std::string clockText = hud->TimerText->text;
    const Vector3 at = player->transform()->position();
    const float health = player->hitPoints;
    player->ApplyDamage(50, nullptr, false);
    StepFor(3.0);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the world stands still";
    EXPECT_EQ(hud->timer(), clock) << "the match clock is frozen";
    EXPECT_EQ(hud->TimerText->text, clockText);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    EXPECT_EQ(player->hitPoints, health) << "no damage under the ad";
    EXPECT_EQ(player->transform()->position(), at);
    EXPECT_TRUE(GUI::drawList().empty()) << "nothing of the HUD is drawn over the ad";

    ASSERT_TRUE(CloseOnScreenAd());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    StepFor(1.0);
    EXPECT_GT(hud->timer(), clock + 0.5f) << "the clock runs again";
    EXPECT_FALSE(GUI::drawList().empty()) << "the crosshair is back";
    EXPECT_FALSE(player->invulnerable);
    const float before = player->hitPoints;
    player->ApplyDamage(50, nullptr, false);
    EXPECT_EQ(player->hitPoints, before - 50) << "and the player can be hurt again";
}

enum class Ending { Lost, Won };

struct MatchEndCase {
    const char* name;
    Ending ending;
    /// The end screen's button pressed after the ending's ad was closed ("" for none).
    const char* button;
    /// The requests of the button, then those of the next scene's first frame.
    Requests onPress;
    Requests nextScene;
    friend void PrintTo(const MatchEndCase& c, std::ostream* os) { *os << c.name; }
};

class AdsMatchEndings : public AdsGameFlow, public ::testing::WithParamInterface<MatchEndCase> {};

TEST_P(AdsMatchEndings, RequestTheirAdsInOrder) {
    const MatchEndCase& c = GetParam();
    Register();
    std::vector<Requests> menu;
    PlayIntoACampaignMatch(menu);
    if (HasFatalFailure()) return;
    StepFor(1.0);
    Take();
    if (c.ending == Ending::Lost) {
        GameController::instance()->displayGameOver(2);  // as the player's death does
        ASSERT_TRUE(StepUntil([] { return GameController::gameStatus() == GameStatus::GAMEOVER; }, 40));
    } else {
        WinTheMatch();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(Take(), kEndOfPlay) << "the ending";
    EXPECT_EQ(OnScreen(), "Interstitial") << "an interstitial at the end of the match";
    ASSERT_TRUE(CloseOnScreenAd());
    Take();
    if (*c.button == '\0') return;
    const char* screen = c.ending == Ending::Lost ? "GameOverScreen" : "GameWinScreen";
    ASSERT_TRUE(Press(screen, c.button));
    EXPECT_EQ(Take(), c.onPress) << c.button;
    Step();
    EXPECT_EQ(Take(), c.nextScene) << "the scene after " << c.button;
}

INSTANTIATE_TEST_SUITE_P(
    Match, AdsMatchEndings,
    ::testing::Values(MatchEndCase{"Lost", Ending::Lost, "", {}, {}},
                      MatchEndCase{"LostThenRestart", Ending::Lost, "RestartButton", {}, Twice(kBothHidden)},
                      MatchEndCase{"LostThenHome", Ending::Lost, "HomeButton", kEndOfPlay,
                                   {"ShowSmallBanner", "HideLargeBanner"}},
                      MatchEndCase{"WonThenNext", Ending::Won, "NextButton", kEndOfPlay, Twice(kBothHidden)}),
    [](const ::testing::TestParamInfo<MatchEndCase>& info) { return std::string(info.param.name); });

struct MenuMomentCase {
    const char* name;
    /// Buttons pressed in order: {root object, button}.
    std::vector<std::pair<const char*, const char*>> presses;
    Requests requests;
    /// Network of the full-screen ad on screen afterwards ("" for none).
    std::string onScreen;
    friend void PrintTo(const MenuMomentCase& c, std::ostream* os) { *os << c.name; }
};

class AdsMenuMoments : public AdsGameFlow, public ::testing::WithParamInterface<MenuMomentCase> {};

TEST_P(AdsMenuMoments, RequestTheirAdsInOrder) {
    const MenuMomentCase& c = GetParam();
    Register();
    Boot();
    if (HasFatalFailure()) return;
    StepFor(1.0);  // every ad loaded
    Take();
    for (auto [root, button] : c.presses) ASSERT_TRUE(Press(root, button)) << root << "/" << button;
    EXPECT_EQ(Take(), c.requests);
    AdOverlay* o = Overlay();
    EXPECT_EQ(o ? o->network() : std::string(), c.onScreen);
}

const Requests kSettingsOpen = {"HideLargeBanner", "ShowSmallBanner", "ShowLargeBanner"};

INSTANTIATE_TEST_SUITE_P(
    Menu, AdsMenuMoments,
    ::testing::Values(
        // Settings and the exit confirmation hide the large banner as they
        // reach the top of the stack and as they leave it.
        MenuMomentCase{"Settings", {{"MainMenuPanel", "SettingsButton"}}, kSettingsOpen, ""},
        MenuMomentCase{"SettingsSaved",
                       {{"MainMenuPanel", "SettingsButton"}, {"SettingsPanel", "SaveButton"}},
                       {"HideLargeBanner", "ShowSmallBanner", "ShowLargeBanner", "HideLargeBanner"},
                       ""},
        MenuMomentCase{"ExitConfirmationThenNo",
                       {{"MainMenuPanel", "ExitButton"}, {"ExitPanel", "NoButton"}},
                       {"HideLargeBanner", "ShowSmallBanner", "ShowLargeBanner", "ShowVantorVideo", "HideLargeBanner"},
                       "Vantor"},
        MenuMomentCase{"ShopFromTheMainMenu",
                       {{"MainMenuPanel", "ShopButton"}},
                       {"ShowSmallBanner", "ShowShuffleVantor_AdmobInterstitial"},
                       "AdMob"},
        MenuMomentCase{"ShopFromTheHeader", {{"Header", "ShopButton"}}, {"ShowSmallBanner", "HideLargeBanner"}, ""},
        MenuMomentCase{"LevelPanelFromTheModePanel",
                       {{"MainMenuPanel", "PlayButton"}, {"ModeSelectPanel", "PlayButton"}},
                       {"ShowShuffleVantor_AdmobInterstitial"},
                       "AdMob"}),
    [](const ::testing::TestParamInfo<MenuMomentCase>& info) { return std::string(info.param.name); });

struct GrantCase {
    const char* name;
    const char* button;
    /// Watch counter, preset one short of the menu's threshold.
    const char* counter;
    int watched;
    /// The flag the grant writes.
    const char* flag;
    friend void PrintTo(const GrantCase& c, std::ostream* os) { *os << c.name; }
};

class AdsMenuGrants : public AdsGameFlow, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(AdsMenuGrants, TheGrantingVideoHidesBothBanners) {
    const GrantCase& c = GetParam();
    PlayerPrefs::SetInt(c.counter, c.watched);
    Register();
    Boot();
    if (HasFatalFailure()) return;
    StepFor(1.0);
    Take();
    ASSERT_TRUE(Press("MainMenuPanel", c.button));
    EXPECT_EQ(Take(), Requests{"ShowAdmob_VantorRewarded"});
    ASSERT_NE(Overlay(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Overlay()->state() == AdOverlay::State::Ended; }, 100));
    EXPECT_FALSE(PlayerPrefs::HasKey(c.flag)) << "nothing is granted before the video closes";
    ASSERT_TRUE(CloseOnScreenAd());
    Step();
    EXPECT_EQ(PlayerPrefs::GetString(c.flag), "Unlocked");
    EXPECT_EQ(Take(), kBothHidden) << "the grant";
}

INSTANTIATE_TEST_SUITE_P(
    Menu, AdsMenuGrants,
    ::testing::Values(GrantCase{"RemoveAds", "RemoveAdsButton", "RemoveAd", 2, "DoNotShowAds"},
                      GrantCase{"UnlockEverything", "UnlockAllButton", "UnlockAllGame", 4, "_UnlockAllGame"}),
    [](const ::testing::TestParamInfo<GrantCase>& info) { return std::string(info.param.name); });

TEST_F(AdsGameFlow, WithAdsRemovedOnlyTheHidesPassAndOnlyRewardedAdsLoad) {
    PlayerPrefs::SetString("DoNotShowAds", "Unlocked");
    Register();
    std::vector<Requests> menu;
    PlayIntoACampaignMatch(menu);
    if (HasFatalFailure()) return;
    Requests all;
    for (const Requests& r : menu) all.insert(all.end(), r.begin(), r.end());
    EXPECT_EQ(all, Requests{"HideLargeBanner"}) << "the menu's first frame hides; every show is refused";
    EXPECT_EQ(Take(), Twice(kBothHidden)) << "the match begins";

    ASSERT_TRUE(Press("HUD", "PauseButton"));
    EXPECT_EQ(Take(), Requests{}) << "pause";
    ASSERT_TRUE(Press("PauseScreen", "ResumeButton"));
    EXPECT_EQ(Take(), kBothHidden) << "resume";
    WinTheMatch();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Take(), Requests{}) << "the win";
    EXPECT_EQ(OnScreen(), "");

    EXPECT_EQ(InterstitialShows(), 0);
    EXPECT_EQ(LoadsOf(ids.interstitialMainId), 0);
    EXPECT_EQ(LoadsOf(ids.interstitialGameId), 0);
    EXPECT_EQ(LoadsOf(ids.admobLargeBannerId), 0);
    EXPECT_EQ(LoadsOf(ids.vantorInterstitialVideoString), 0);
    EXPECT_GE(LoadsOf(ids.admobRewardedVideoId), 1) << "the reward buttons keep working";

    ASSERT_TRUE(Press("GameWinScreen", "HomeButton"));
    Step();
    GameObject* removeAds = nullptr;
    for (const auto& go : engine.objects()) {
        if (go->name() == "RemoveAdsButton") removeAds = go.get();
    }
    ASSERT_NE(removeAds, nullptr);
    EXPECT_FALSE(removeAds->activeSelf()) << "the menu hides the remove-ads button";
}

TEST_F(AdsGameFlow, WithoutAnAdsSetupTheGameRunsWithoutTheController) {
    GameSceneConfig config;
    config.splash.timeToLoad = 1;
    RegisterGameScenes(engine, config);
    engine.LoadSceneNow(static_cast<int>(Scenes::Splash));
    ASSERT_TRUE(StepUntil([&] { return InScene(Scenes::Mainmenu); }, 40));
    StepFor(1.0);
    EXPECT_EQ(AdsController::Instance(), nullptr);
    ASSERT_NE(AdsCall::Instance(), nullptr) << "the menu still carries its AdsCall";
    ASSERT_TRUE(Press("Header", "ShopButton"));
    ASSERT_TRUE(Press("ShopPanel", "Pack2"));
    EXPECT_EQ(ApplicationController::_RewardTriggerValue, static_cast<int>(RewardTriggers::Gold2))
        << "the button writes its trigger though no video can come";
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(AdsGameFlow, AShopPackIsEarnedThroughRewardedVideosInTheMenu) {
    Register();
    Boot();
    if (HasFatalFailure()) return;
    StepFor(1.0);
    Take();
    auto coinText = [] {
        Text* t = nullptr;
        if (GameObject* header = GameObject::Find("Header")) {
            for (Text* x : header->GetComponentsInChildren<Text>()) {
                if (x->gameObject()->name() == "CoinText") t = x;
            }
        }
        return t ? t->text : std::string("(none)");
    };
    ASSERT_EQ(coinText(), "0");

    // The header's shop button asks for no interstitial.
    ASSERT_TRUE(Press("Header", "ShopButton"));
    EXPECT_EQ(Take(), (Requests{"ShowSmallBanner", "HideLargeBanner"}));
    EXPECT_EQ(OnScreen(), "");

    // One video asked for from the shop's `button`, watched to its end; then
    // the header reads `coins` (the next video loads meanwhile).
    struct Video {
        const char* button;
        RewardTriggers trigger;
        const char* coins;
    };
    // Pack 1 pays 550 coins every second video; the free coins, first in
    // the shop, pay 250 on every one.
    const Video videos[] = {{"Pack1", RewardTriggers::Gold1, "0"},
                            {"Pack1", RewardTriggers::Gold1, "550"},
                            {"FreeCoins", RewardTriggers::FreeCash, "800"},
                            {"FreeCoins", RewardTriggers::FreeCash, "1050"}};
    for (const Video& v : videos) {
        ASSERT_TRUE(Press("ShopPanel", v.button));
        EXPECT_EQ(ApplicationController::_RewardTriggerValue, static_cast<int>(v.trigger));
        EXPECT_EQ(Take(), Requests{"ShowAdmob_VantorRewarded"});
        ASSERT_NE(OnScreen(), "") << v.button << " for " << v.coins;
        ASSERT_TRUE(StepUntil([&] { return Overlay() == nullptr || Overlay()->state() == AdOverlay::State::Ended; },
                              100));
        ASSERT_TRUE(CloseOnScreenAd());
        Step();
        EXPECT_EQ(coinText(), v.coins) << v.button;
        StepFor(1.0);
        if (std::string(v.coins) == "550") {
            EXPECT_EQ(PlayerPrefs::GetInt("Gold1"), 0) << "the pack starts counting again";
        }
    }
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1050);
}

}  // namespace
}  // namespace fps::test
