#pragma once
/// The weapon cards as designers edit them: content/inventory/cards.json.
///
///   { "cards": [ {
///       "name": "M9 Pistol",            1..18 characters (fits a card)
///       "weaponIndex": 0,               0..kWeaponCount-1, one card per weapon
///       "price": 0,                     coins, 0 or more (0 = free)
///       "unlockByDefault": true,        optional, false when absent
///       "stats": { "Damage": 30, "Accuracy": 60, "Handling": 90,
///                  "Range": 30, "RateOfFire": 45 },   each 0..100
///       "preview": {                    a side view on a kPreviewWidth x
///         "color": "#3a3f47",           kPreviewHeight pixel grid, y up
///         "accentColor": "#c9a43a",
///         "body":   [[x, y, w, h], ...],   at least one rectangle
///         "accent": [[x, y, w, h], ...] }  optional
///   } ] }
///
/// Loading never throws and never stops at the first fault: every problem is
/// reported as "<file>: <field>: <problem>" (field paths like cards[2].price),
/// and a file with any problem gives no cards.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace fps {

class Texture2D;

/// Weapons in the player's list; card weapon indices are below this.
inline constexpr int kWeaponCount = 7;
/// Largest number of cards a file may hold (the panel shows one row).
inline constexpr int kMaxCards = 8;
/// Preview grid, pixels.
inline constexpr int kPreviewWidth = 64;
inline constexpr int kPreviewHeight = 24;
/// Longest card name, characters.
inline constexpr int kMaxCardName = 18;

struct CardPreview {
    Color color{0.3f, 0.32f, 0.35f, 1};
    Color accentColor{0.8f, 0.65f, 0.2f, 1};
    /// Rectangles x, y, w, h on the preview grid.
    std::vector<std::array<int, 4>> body;
    std::vector<std::array<int, 4>> accent;
};

struct InventoryCard {
    std::string name;
    int weaponIndex = 0;
    int price = 0;
    bool unlockByDefault = false;
    int Damage = 0;
    int Accuracy = 0;
    int Handling = 0;
    int Range = 0;
    int RateOfFire = 0;
    CardPreview preview;
};

struct InventoryCardsResult {
    std::vector<InventoryCard> cards;
    /// "<file>: <field>: <problem>", in file order.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty() && !cards.empty(); }
};

/// content/inventory/cards.json under the content folder: FPS_CONTENT_DIR when
/// set, else ./content when it holds inventory/, else the source tree's.
std::filesystem::path DefaultInventoryCardsPath();

/// Reads and checks a cards file.
InventoryCardsResult LoadInventoryCards(const std::filesystem::path& file);
/// Checks cards given as JSON text; `fileName` names them in the messages.
InventoryCardsResult ParseInventoryCards(const std::string& jsonText, const std::string& fileName);

/// The card the menu falls back to when the file is broken: a free pistol
/// for weapon 0, so the menu still starts a match.
InventoryCard FallbackInventoryCard();

/// The card's side view as a kPreviewWidth x kPreviewHeight texture
/// (transparent background, point filtered, applied).
std::shared_ptr<Texture2D> MakePreviewTexture(const CardPreview& preview);

}  // namespace fps
