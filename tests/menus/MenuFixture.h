#pragma once
// The main menu scene on a fresh in-memory store, registered as the Mainmenu
// scene beside a trivial Gameplay scene, with ways to press its buttons by
// name and read the panel stack.

#include <string>
#include <vector>

#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/LoadingController.h"
#include "menus/InventoryController.h"
#include "menus/LevelMenuController.h"
#include "menus/MainMenuController.h"
#include "menus/MainMenuScene.h"
#include "menus/MenuController.h"
#include "menus/ShopController.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/math/Random.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace fps::test {

/// A card for tests: `price` coins, stats derived from the weapon index.
inline InventoryCard TestCard(const std::string& name, int price, int weaponIndex, bool free = false) {
    InventoryCard c;
    c.name = name;
    c.price = price;
    c.weaponIndex = weaponIndex;
    c.unlockByDefault = free;
    c.Damage = 10 + weaponIndex;
    c.Accuracy = 20 + weaponIndex;
    c.Handling = 30 + weaponIndex;
    c.Range = 40 + weaponIndex;
    c.RateOfFire = 50 + weaponIndex;
    c.preview.body = {{0, 0, 8, 4}};
    return c;
}

class MenuFixture : public EngineFixture {
protected:
    static constexpr int kMenu = static_cast<int>(Scenes::Mainmenu);
    static constexpr int kGameplay = static_cast<int>(Scenes::Gameplay);

    MenuFixture() : ui(engine) {
        PlayerPrefs::Install(nullptr);
        Screen::ResetForTests();
        GUI::ResetForTests();
        Application::ResetForTests();
        Random::InitState(7);
        Debug::SetEcho(false);  // the menu logs every preview change; tests read the log through captures
        ApplicationController::SelectedLevel = 0;
        ApplicationController::_RewardTriggerValue = 0;
        // Weapon indices differ from card numbers so that a mix-up shows.
        options.cards = {TestCard("Sidearm", 500, 3), TestCard("Blade", 0, 4), TestCard("Rifle", 1200, 6),
                         TestCard("Carbine", 500, 1)};
        options.maxUnlockAllGameAd = 5;
        options.maxRemoveAd = 3;
        options.maxGoldAd = {2, 3, 4, 5};
    }
    ~MenuFixture() override {
        PlayerPrefs::Install(nullptr);
        Screen::ResetForTests();
        Application::ResetForTests();
        Debug::SetEcho(true);
    }

    /// Registers the scenes, loads the menu and runs its first frame.
    void Open() {
        MainMenuSceneOptions o = options;
        engine.RegisterScene(kMenu, "Mainmenu", [o] { BuildMainMenuScene(o); });
        engine.RegisterScene(kGameplay, "Gameplay", [] { GameObject::Create("GameplayMarker"); });
        engine.LoadSceneNow(kMenu);
        Step();
    }

    static GameObject* FindIn(Transform* t, const std::string& name) {
        for (Transform* c : t->children()) {
            if (c->gameObject()->name() == name) return c->gameObject();
            if (GameObject* g = FindIn(c, name)) return g;
        }
        return nullptr;
    }
    /// The object `name` anywhere under the root object `root`.
    static GameObject* Obj(const std::string& root, const std::string& name) {
        GameObject* r = GameObject::Find(root);
        return r ? FindIn(r->transform(), name) : nullptr;
    }
    template <class T>
    static T* Get(const std::string& root, const std::string& name) {
        GameObject* go = Obj(root, name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    /// Presses the button `name` under `root`; false when it is missing or no handler took the click.
    bool Click(const std::string& root, const std::string& name) {
        GameObject* go = Obj(root, name);
        EXPECT_NE(go, nullptr) << root << "/" << name;
        return go && EventSystem::current()->ClickObject(go);
    }
    static bool Active(const std::string& root, const std::string& name) {
        GameObject* go = Obj(root, name);
        return go && go->activeInHierarchy();
    }
    static std::string TextOf(const std::string& root, const std::string& name) {
        Text* t = Get<Text>(root, name);
        return t ? t->text : "<missing>";
    }

    static MainMenuController* Main() { return MainMenuController::instance(); }
    static DataController* Data() { return DataController::instance(); }
    static InventoryController* Inventory() { return InventoryController::instance(); }

    /// Panel indices on the stack, bottom first.
    static std::vector<int> Stack() {
        std::vector<int> out;
        MainMenuController* m = Main();
        for (const auto& c : m->panelsStack) {
            for (size_t k = 0; k < m->panels.size(); ++k) {
                if (m->panels[k].get() == c.get()) out.push_back(static_cast<int>(k));
            }
        }
        return out;
    }
    /// Indices of the panels that are shown.
    static std::vector<int> Shown() {
        std::vector<int> out;
        MainMenuController* m = Main();
        for (size_t k = 0; k < m->panels.size(); ++k) {
            if (m->panels[k]->enabled()) out.push_back(static_cast<int>(k));
        }
        return out;
    }

    /// Opens the level panel through the main menu and the mode panel.
    void OpenLevels() {
        ASSERT_TRUE(Click("MainMenuPanel", "PlayButton"));
        ASSERT_TRUE(Click("ModeSelectPanel", "PlayButton"));
    }

    UiSystem ui;
    MainMenuSceneOptions options;
};

}  // namespace fps::test
