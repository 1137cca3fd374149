// Weapon cards (content/inventory/cards.json): parse, then paint each good
// card's preview, which indexes a fixed pixel grid with the file's rectangles.
#include "fuzz/FuzzSupport.h"
#include "menus/InventoryCards.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    const InventoryCardsResult r = ParseInventoryCards(fuzz::AsText(data, size), "cards.json");
    for (const std::string& e : r.errors) fuzz::RequireMessage(e, "cards.json");
    if (!r.errors.empty()) {
        fuzz::Require(r.cards.empty(), "a file with problems gave cards");
        return 0;
    }
    for (const InventoryCard& card : r.cards) {
        auto texture = MakePreviewTexture(card.preview);
        fuzz::Require(texture != nullptr, "no preview texture");
    }
    return 0;
}
