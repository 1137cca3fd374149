#pragma once
/// The main menu scene, built in code. Call BuildMainMenuScene inside the
/// Mainmenu scene builder (Engine::RegisterScene).
///
/// What it makes: the saved state ("GameState"), an event system, the menu
/// sound, the ad requests and reward buttons ("AdsCall"), the loading screen, the shared "Header" (coin balance, shop
/// button) above nine full-screen panels, and the controllers:
///   0 "MainMenuPanel"        play, inventory, shop, settings, exit, unlock
///                            everything and remove ads with their counters
///   1 "ModeSelectPanel"      four mode pictures (zombie not interactable), play
///   2 "LevelSelectPanel"     ten level buttons in a masked horizontal scroll view
///   3 "InventoryPanel"       weapon cards, preview, name, stat bars, price,
///                            buy or upgrade, play, unlock everything
///   4 "SettingsPanel"        effects, music, sensitivity with steps; the
///                            bullet-cam switch, graphics quality low / medium
///                            / high, the controls list (read-only, masked,
///                            scrolls); save, reset
///   5 "ExitPanel"            leave the game? no / yes
///   6 "ShopPanel"            four coin packs with counters (masked scroll view)
///   7 "RateUsPanel"          the rate-us overlay (no operation opens this panel)
///   8 "NotEnoughCoinsPanel"  ok / get coins
/// Every panel but 0, 5 and 7 has a back button that pops it. Buttons are
/// named after what they do ("PlayButton", "BuyButton", "Level3", "Card2",
/// "Mode1", "Pack4" ...).
///
/// The layout anchors to the screen edges and fits landscape phones
/// (2340 x 1080, 1280 x 720) and desktop windows alike.
///
/// The weapon cards come from `cards`, or when empty from `cardsFile`
/// (DefaultInventoryCardsPath() when empty). A broken file logs every problem
/// as an error and the inventory falls back to one free pistol card.

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/CoreScenes.h"
#include "menus/InventoryCards.h"

namespace fps {

/// Level buttons per mode.
inline constexpr int kMenuLevelsPerMode = 10;

struct MainMenuSceneOptions {
    /// When set, the menu fixes this selection as it opens (SetModeLevel).
    std::optional<MatchSelection> selection;
    /// The weapon cards; read from cardsFile when empty.
    std::vector<InventoryCard> cards;
    std::filesystem::path cardsFile;
    /// Watched videos that unlock everything / remove ads.
    int maxUnlockAllGameAd = 5;
    int maxRemoveAd = 3;
    /// Watched videos that pay shop packs 1..4.
    std::array<int, 4> maxGoldAd{2, 3, 4, 5};
};

void BuildMainMenuScene(const MainMenuSceneOptions& options = {});
/// The same with the menu options the scene registration carries.
void BuildMainMenuScene(const MenuSceneOptions& options);

/// The cards the menu would show for `options` (the fallback card when the
/// file is broken; problems are logged).
std::vector<InventoryCard> ResolveMenuCards(const MainMenuSceneOptions& options);

}  // namespace fps
