// Rewards end to end, in the real main menu scene: a reward button writes
// its trigger and asks for a rewarded video, the simulated network plays it
// as an overlay, the earned reward crosses from the SDK thread to the main
// loop, and the dispatch pays it through the menu and shop handlers.

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "ads/RewardedBtnClicked.h"
#include "core/CoreScenes.h"
#include "core/UiBuild.h"
#include "menus/MainMenuScene.h"
#include "menus/MenuController.h"
#include "menus/ShopController.h"

namespace fps::test {
namespace {

constexpr int kMenu = static_cast<int>(Scenes::Mainmenu);
constexpr int kGameplay = static_cast<int>(Scenes::Gameplay);

// Tests change menu, ids and sim first and call OpenMenu afterwards, because the scene and the
// controller are built from them there.
class RewardFlow : public AdsFixture {
protected:
    /// The controller made in the splash scene, then the main menu with its AdsCall; set-up done.
    void OpenMenu() {
        // The scene callback gets its own copy of the options, so changing menu after OpenMenu has
        // no effect on the scene.
        MainMenuSceneOptions o = menu;
        engine.RegisterScene(0, "Splash", [] {});
        engine.RegisterScene(kMenu, "Mainmenu", [o] {
            BuildMainMenuScene(o);
            AddAdsCall();
        });
        // This scene has no menu or shop, which is what the tests of menu rewards in a match rely
        // on.
        engine.RegisterScene(kGameplay, "Gameplay", [] {
            AddGameState();
            GameObject::Create("EventSystem")->AddComponent<EventSystem>();
            AddAdsCall();
        });
        // The controller is created in scene 0 and has to outlive the load of the menu, as the
        // tests go on using it there.
        engine.LoadSceneNow(0);
        AddController();
        engine.LoadSceneNow(kMenu);
        // The scene callback drops the pointer AddAdsCall returns, so the instance is looked up
        // once the scene has loaded.
        call = AdsCall::Instance();
        // Gives the first ads time to load. The tests expect an overlay directly after a request,
        // without stepping in between.
        StepFor(1.5);
    }
    /// A reward button press, then the video watched to its end.
    void Watch(RewardTriggers trigger) {
        InAppHandler::RequestRewarded(trigger);
        WatchToEnd();
    }
    static int Saved(const char* key) { return PlayerPrefs::GetInt(key); }

    MainMenuSceneOptions menu;
};

// ---------------------------------------------------------------- the dispatch

struct DispatchCase {
    const char* name;
    // A plain int and not RewardTriggers, so that the table can hold 42, which matches no trigger.
    int trigger;
    int coinsAdded;
    /// The watch counter that goes to 1, or null.
    const char* counter;
    friend void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }
};

const DispatchCase kDispatch[] = {
    {"FreeCash", 0, 250, nullptr},   {"UnlockAllGame", 1, 0, "UnlockAllGame"}, {"RemoveAd", 2, 0, "RemoveAd"},
    {"Gold1", 3, 0, "Gold1"},        {"Gold2", 4, 0, "Gold2"},                 {"Gold3", 5, 0, "Gold3"},
    {"Gold4", 6, 0, "Gold4"},        {"Upgrade", 7, 0, nullptr},               {"DoubleReward", 8, 0, nullptr},
    {"UnknownNumber", 42, 0, nullptr},
};

// RewardFlow is an ordinary fixture, so the parameter comes in through WithParamInterface. The
// other parameterised classes over a shared fixture are built the same way.
class Dispatch : public RewardFlow, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, OneCompletedVideoRunsTheGrantOfTheTrigger) {
    const DispatchCase& c = GetParam();
    // Each limit is above 1, so a single video can only raise a gold counter. With a limit of 1
    // the pack would pay at once and the counter would not be left at 1.
    menu.maxGoldAd = {2, 3, 4, 5};
    OpenMenu();
    const int coins = Coins();
    Debug::Capture log;
    // Written directly, not through a reward button, so that the unknown number reaches the
    // dispatch too.
    ApplicationController::_RewardTriggerValue = c.trigger;
    call->ShowAdmob_VantorRewarded();
    WatchToEnd();
    EXPECT_EQ(Coins(), coins + c.coinsAdded);
    // All six counters are read in every case, so a grant that raises the wrong one fails as well.
    // For "Gold1" the loop expects 1 under that key and 0 under the other five.
    for (const char* key : {"UnlockAllGame", "RemoveAd", "Gold1", "Gold2", "Gold3", "Gold4"}) {
        EXPECT_EQ(Saved(key), c.counter && std::string(c.counter) == key ? 1 : 0) << key;
    }
    EXPECT_EQ(log.Count("ERROR "), 0);
    // Runs further frames to catch a grant that repeats while the trigger value is still set.
    StepFrames(5);
    EXPECT_EQ(Coins(), coins + c.coinsAdded) << "one grant per completed video";
}

INSTANTIATE_TEST_SUITE_P(EveryTrigger, Dispatch, ::testing::ValuesIn(kDispatch),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardFlow, UnlockEverythingCounterShowsOnBothLabels) {
    // The limit is the second number on the labels: two videos out of 5 read "2 / 5".
    menu.maxUnlockAllGameAd = 5;
    OpenMenu();
    Watch(RewardTriggers::UnlockAllGame);
    Watch(RewardTriggers::UnlockAllGame);
    EXPECT_EQ(MenuController::instance()->UnlockAllGameAd->text, "2 / 5");
    EXPECT_EQ(MenuController::instance()->UnlockAllGameInventoryAd->text, "2 / 5");
}

// ---------------------------------------------------------------- thresholds

TEST_F(RewardFlow, ThirdRemoveAdsVideoSwitchesAdsOffButRewardedVideosStillWork) {
    // With a limit of 3, the first two videos only count up and the button stays. The third stores
    // the "Unlocked" text that the later ad calls respect.
    menu.maxRemoveAd = 3;
    OpenMenu();
    MenuController* m = MenuController::instance();

    Watch(RewardTriggers::RemoveAd);
    EXPECT_EQ(Saved("RemoveAd"), 1);
    EXPECT_EQ(m->RemoveAdAd->text, "1 / 3");
    Watch(RewardTriggers::RemoveAd);
    EXPECT_EQ(Saved("RemoveAd"), 2);
    EXPECT_EQ(m->RemoveAdAd->text, "2 / 3");
    EXPECT_TRUE(m->RemoveAdBtn->activeSelf());
    Watch(RewardTriggers::RemoveAd);
    EXPECT_EQ(PlayerPrefs::GetString("DoNotShowAds"), "Unlocked");
    EXPECT_FALSE(m->RemoveAdBtn->activeSelf()) << "the button goes";
    EXPECT_FALSE(m->RemoveAdAd->gameObject()->activeSelf()) << "and its counter";

    // The capture starts a second after the last video, so messages from its closing stay out of
    // the count below.
    StepFor(1);
    Debug::Capture log;
    call->ShowShuffleVantor_AdmobInterstitial();
    call->ShowVantorVideo();
    call->ShowSmallBanner();
    call->ShowLargeBanner();
    Step();
    EXPECT_EQ(Overlay(), nullptr) << "interstitials do nothing";
    // An empty overlay alone could also mean that the controller was asked and had nothing to
    // show. The missing green log line tells the two apart.
    EXPECT_EQ(log.Count("<color=green>"), 0) << "the controller is not even asked";
    for (AdBannerOverlay* b : Sim().banners()) EXPECT_FALSE(b->visible());

    const int coins = Coins();
    Watch(RewardTriggers::FreeCash);
    EXPECT_EQ(Coins(), coins + AdsCall::kFreeCashCoins) << "rewarded videos keep working";
}

TEST_F(RewardFlow, SecondGold2VideoPaysAndTheCountStartsAgain) {
    // Gold2 pays on its second video here, so three videos cover a payout and the start of the
    // next round.
    menu.maxGoldAd = {2, 2, 4, 5};
    OpenMenu();
    ShopController* shop = ShopController::instance();
    const int coins = Coins();

    Watch(RewardTriggers::Gold2);
    EXPECT_EQ(shop->Gold2Ad->text, "1 / 2");
    EXPECT_EQ(Saved("Gold2"), 1);
    EXPECT_EQ(Coins(), coins);
    Watch(RewardTriggers::Gold2);
    // The second video reaches the limit of 2, so the pack pays 1100 and the saved count returns
    // to 0. The label is compared exactly, and after a payout it reads "0 /2", spaced differently
    // from "1 / 2".
    EXPECT_EQ(Coins(), coins + 1100);
    EXPECT_EQ(shop->Gold2Ad->text, "0 /2");
    EXPECT_EQ(Saved("Gold2"), 0);
    // One video into the new round the count is 1 again and the total stays at one payout, 1100
    // coins above the start.
    Watch(RewardTriggers::Gold2);
    EXPECT_EQ(shop->Gold2Ad->text, "1 / 2");
    EXPECT_EQ(Coins(), coins + 1100);
}

// ---------------------------------------------------------------- skipped videos

struct SkipCase {
    const char* name;
    /// Which network plays the video: AdMob rewarded, the rewarded interstitial, Vantor.
    int route;
    /// The viewer setting closes it half-way; otherwise the close button, at once.
    bool viewerSkips;
    friend void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }
};

const SkipCase kSkips[] = {
    {"AdmobRewardedViewerSkips", 0, true},         {"AdmobRewardedClosedEarly", 0, false},
    {"RewardedInterstitialViewerSkips", 1, true}, {"RewardedInterstitialClosedEarly", 1, false},
    {"VantorRewardedViewerSkips", 2, true},       {"VantorRewardedClosedEarly", 2, false},
};

class SkippedVideo : public RewardFlow, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkippedVideo, EarnsNothing) {
    const SkipCase& c = GetParam();
    // The request tries the networks in turn, and a malformed unit ID never loads. Route 0 leaves
    // both IDs alone, route 1 breaks the rewarded one, and route 2 passes both conditions, so only
    // Vantor is left. This has to happen before OpenMenu creates the controller.
    if (c.route >= 1) ids.admobRewardedVideoId = "broken-rewarded-unit";
    if (c.route >= 2) ids.interstitialRewardedId = "broken-rewarded-interstitial-unit";
    sim.skipRewarded = c.viewerSkips;
    OpenMenu();
    const int coins = Coins();
    InAppHandler::RequestRewarded(RewardTriggers::FreeCash);
    ASSERT_NE(Overlay(), nullptr);
    // An ordinary interstitial would earn nothing either, so without this check the test could
    // pass on the wrong kind of ad.
    EXPECT_TRUE(Overlay()->rewarded());
    if (c.viewerSkips) {
        ASSERT_TRUE(StepUntil([&] { return Overlay() == nullptr; }, 50)) << "the viewer closes it";
    } else {
        Step();
        ASSERT_TRUE(CloseAd());
    }
    // Leaves time for a reward to cross from the SDK thread. Comparing the coins straight away
    // could miss a late one.
    StepFor(1);
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(controller->complete);
    // Checked apart from the coins: the network itself must not have counted a reward, and it is
    // not enough that none was paid.
    EXPECT_EQ(Sim().rewardsEarned(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ads, SkippedVideo, ::testing::ValuesIn(kSkips),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- odd timings

TEST_F(RewardFlow, SecondRequestWhileOneShowsRewritesTheTriggerAndGrantsOnce) {
    // Gold2 needs three videos here, so one reward shows up as a saved count of 1 and not as
    // coins.
    menu.maxGoldAd = {2, 3, 4, 5};
    OpenMenu();
    const int coins = Coins();
    InAppHandler::RequestRewarded(RewardTriggers::FreeCash);
    AdOverlay* first = Overlay();
    ASSERT_NE(first, nullptr);
    StepFor(0.5);
    // Asks for Gold2 while the FreeCash video is still running. No second ad opens, but the
    // trigger now holds Gold2.
    InAppHandler::Instance()->BuyCash2();
    EXPECT_EQ(ApplicationController::_RewardTriggerValue, static_cast<int>(RewardTriggers::Gold2))
        << "the trigger is written in any case";
    EXPECT_EQ(Overlay(), first) << "one full-screen ad at a time";
    WatchToEnd();
    StepFor(1);
    // The single reward goes to the Gold2 counter, and the 250 coins of the FreeCash request are
    // never paid.
    EXPECT_EQ(Coins(), coins) << "the grant reads the trigger written last";
    EXPECT_EQ(Saved("Gold2"), 1);
    EXPECT_EQ(Sim().rewardsEarned(), 1);
}

// A reward whose handler lives in the menu scene, with the counter it would raise and the error
// logged when that handler is gone.
struct MatchCase {
    const char* name;
    RewardTriggers trigger;
    const char* counter;
    const char* error;
    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

const MatchCase kInMatch[] = {
    {"ShopPack", RewardTriggers::Gold2, "Gold2", "ERROR ShopController is not loaded"},
    {"RemoveAds", RewardTriggers::RemoveAd, "RemoveAd", "ERROR MenuController is not loaded"},
    {"UnlockEverything", RewardTriggers::UnlockAllGame, "UnlockAllGame", "ERROR MenuController is not loaded"},
};

class MenuRewardInAMatch : public RewardFlow, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MenuRewardInAMatch, LogsErrorAndGrantsNothing) {
    const MatchCase& c = GetParam();
    OpenMenu();
    const int coins = Coins();
    InAppHandler::RequestRewarded(c.trigger);
    ASSERT_NE(Overlay(), nullptr);
    // Switches scene while the video is playing, so the reward arrives where neither
    // ShopController nor MenuController exists.
    engine.LoadSceneNow(kGameplay);
    ASSERT_NE(Overlay(), nullptr) << "the ad stays on screen across the scene load";
    Debug::Capture log;
    WatchToEnd();
    EXPECT_EQ(log.Count(c.error), 1);
    // Together with the line above, this shows that the expected message is the only error.
    EXPECT_EQ(log.Count("ERROR "), 1);
    EXPECT_EQ(Coins(), coins);
    // The watch isn't counted either: the player has to see the video again for it to count
    // towards the limit.
    EXPECT_EQ(Saved(c.counter), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("DoNotShowAds"));
}

INSTANTIATE_TEST_SUITE_P(Ads, MenuRewardInAMatch, ::testing::ValuesIn(kInMatch),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardFlow, RewardButtonsInAMatch) {
    OpenMenu();
    engine.LoadSceneNow(kGameplay);
    Step();
    // Each scene adds its own AdsCall, so the pointer from the menu must not be used after the
    // load.
    call = AdsCall::Instance();
    Canvas* hud = MakeScreenCanvas("Hud", 0, true);
    UIImage* freeBtn = MakePanel(hud, "FreeCoins", {{0.2f, 0.5f}, {0.5f, 0.5f}, {}, {200, 80}}, Color::white);
    freeBtn->gameObject()->AddComponent<RewardedBtnClicked>()->Triggers = RewardTriggers::FreeCash;
    UIImage* doubled = MakePanel(hud, "Double", {{0.8f, 0.5f}, {0.5f, 0.5f}, {}, {200, 80}}, Color::white);
    doubled->gameObject()->AddComponent<RewardedBtnClicked>()->Triggers = RewardTriggers::DoubleReward;
    const int coins = Coins();

    // Two rounds show that FreeCash has no limit or counter: the coins rise by the same amount
    // after each video.
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(EventSystem::current()->ClickObject(freeBtn->gameObject()));
        WatchToEnd();
        StepFor(0.5);
        EXPECT_EQ(Coins(), coins + i * AdsCall::kFreeCashCoins) << "every completed video pays";
    }
    Debug::Capture log;
    ASSERT_TRUE(EventSystem::current()->ClickObject(doubled->gameObject()));
    ASSERT_NE(Overlay(), nullptr) << "the video plays";
    WatchToEnd();
    // The total is still that of the two FreeCash videos. DoubleReward plays its video and reaches
    // the dispatch without an error, but pays nothing itself.
    EXPECT_EQ(Coins(), coins + 2 * AdsCall::kFreeCashCoins) << "and grants nothing";
    EXPECT_EQ(log.Count("ERROR "), 0);
}

TEST_F(RewardFlow, OfflineButtonsWriteTheTriggerButShowNothing) {
    OpenMenu();
    // Cut off only after OpenMenu has had time to load ads, so the missing overlay comes from the
    // lost connection and not from an empty network.
    Application::SetInternetReachabilityOverride(Reachability::NotReachable);
    InAppHandler::Instance()->BuyAllGame();
    EXPECT_EQ(ApplicationController::_RewardTriggerValue, static_cast<int>(RewardTriggers::UnlockAllGame));
    EXPECT_EQ(Overlay(), nullptr);
}

}  // namespace
}  // namespace fps::test
