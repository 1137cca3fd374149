#pragma once
// A tiny world for the ads: the saved state, an event system, the
// persistent ad controller over fresh simulated networks whose callbacks are
// waited for at the end of every frame (still delivered on their own
// threads), and an AdsCall. Frames are 0.1 s of real time on a manual clock;
// the store is in memory and the device is online unless a test says not.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/AdOverlay.h"
#include "ads/AdSimulation.h"
#include "ads/AdsCall.h"
#include "ads/AdsController.h"
#include "ads/AdsSetup.h"
#include "ads/InAppHandler.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "menus/RewardGrants.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace fps::test {

/// Placeholder identifiers in the networks' formats.
inline Ad_Ids TestIds() {
    Ad_Ids ids;
    ids.chooseAdsNetwork = Ad_Ids::AdsNetwork::BothAdmobVantor;
    ids.admobAppOpenId = "ca-app-pub-0000000000000000/0000000900";
    ids.AdmobOpenAppAD = false;
    ids.admobBannerId = "ca-app-pub-0000000000000000/0000000901";
    ids.admobLargeBannerId = "ca-app-pub-0000000000000000/0000000902";
    ids.interstitialMainId = "ca-app-pub-0000000000000000/0000000903";
    ids.interstitialGameId = "ca-app-pub-0000000000000000/0000000904";
    ids.interstitialRewardedId = "ca-app-pub-0000000000000000/0000000905";
    ids.admobRewardedVideoId = "ca-app-pub-0000000000000000/0000000906";
    ids.smallBannerPosition1 = AdPosition::Bottom;
    ids.largeBannerPosition = AdPosition::TopRight;
    ids.vantorId = "1234567";
    ids.isVantorTestADs = true;
    ids.vantorBannerString = "test_banner";
    ids.vantorInterstitialVideoString = "test_video";
    ids.vantorRewardedString = "test_rewarded";
    return ids;
}

/// Every load fills after 0.2 s; the SDKs start in 0.1 s; ads last 1 s.
inline AdSimSettings TestSim() {
    AdSimSettings s;
    s.admob.fillRate = s.vantor.fillRate = 1;
    s.admob.loadLatency = s.vantor.loadLatency = 0.2;
    s.admob.initLatency = s.vantor.initLatency = 0.1;
    s.videoSeconds = 1;
    s.waitForCallbacks = true;
    s.seed = 3;
    return s;
}

class AdsFixture : public EngineFixture {
protected:
    AdsFixture() : ui(engine) {
        PlayerPrefs::Install(nullptr);
        Screen::ResetForTests();
        Application::ResetForTests();
        Application::SetInternetReachabilityOverride(Reachability::ReachableViaLocalAreaNetwork);
        Debug::SetEcho(false);
        ApplicationController::SelectedLevel = 0;
        ApplicationController::_RewardTriggerValue = 0;
        ids = TestIds();
        sim = TestSim();
    }
    ~AdsFixture() override {
        Application::ResetForTests();
        PlayerPrefs::Install(nullptr);
        Debug::SetEcho(true);
    }

    /// "GameState" (DataController, ApplicationController) and an event system.
    void AddStateAndEvents() {
        InstallRewardGrants();  // as the game's scene builders do
        GameObject* go = GameObject::Create("GameState");
        go->AddComponent<ApplicationController>();
        go->AddComponent<DataController>();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    /// The persistent controller with `ids` over simulated networks made from `sim`.
    AdsController* AddController() {
        AdsSetup setup;
        setup.ids = ids;
        setup.simulation = sim;
        setup.showDebugs = true;
        controller = AddAdsController(setup);
        return controller;
    }
    /// State, events, controller and an AdsCall; then the set-up runs (1.5 s).
    void Build(bool runSetUp = true) {
        AddStateAndEvents();
        AddController();
        call = AddAdsCall();
        if (runSetUp) StepFor(1.5);
    }

    AdSimulation& Sim() { return *controller->networks().simulation; }
    AdOverlay* Overlay() { return Sim().overlay(); }
    std::string OverlayPlacement() {
        AdOverlay* o = Overlay();
        return o ? o->placement() : std::string();
    }
    /// Presses the overlay's close button; false when no ad is on screen.
    bool CloseAd() {
        AdOverlay* o = Overlay();
        return o && EventSystem::current()->ClickObject(o->closeButton()->gameObject());
    }
    /// Lets the ad on screen run to its end, closes it and runs one more frame.
    void WatchToEnd() {
        ASSERT_NE(Overlay(), nullptr) << "no ad on screen";
        ASSERT_TRUE(StepUntil([&] { return Overlay()->state() == AdOverlay::State::Ended; }, 100));
        ASSERT_TRUE(CloseAd());
        Step();
    }
    int Coins() { return DataController::instance()->coins(); }

    UiSystem ui;
    Ad_Ids ids;
    AdSimSettings sim;
    AdsController* controller = nullptr;
    AdsCall* call = nullptr;
};

}  // namespace fps::test
