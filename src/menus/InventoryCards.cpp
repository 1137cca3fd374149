/*
 * Turns card JSON into checked InventoryCard values and paints their preview textures.
 * LoadInventoryCards reads the text and passes it to ParseInventoryCards, which shares one Checker
 * across the whole document and lets ReadCard fill each card. Problems pile up in that Checker,
 * and cards are handed out only if it is still empty at the end. MakePreviewTexture paints
 * rectangles as given and leaves the bounds test to the parser.
 */
#include "menus/InventoryCards.h"

#include <cstdlib>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine/Content.h"
#include "platform/ui/Texture2D.h"

namespace fps {

namespace {

using json = nlohmann::json;

// Gathers the problems of one file while reading carries on, so a single pass can report several.
// The readers look up `key` in `obj`; `path` only words the message.
class Checker {
public:
    explicit Checker(std::string file) : file_(std::move(file)) {}

    // For file "cards.json", field "cards[2].price" and problem "is missing", the entry reads
    // "cards.json: cards[2].price: is missing".
    void Fail(const std::string& field, const std::string& problem) {
        errors.push_back(file_ + ": " + field + ": " + problem);
    }

    /// Reads an int in [lo, hi] into `out`; false (reported) otherwise.
    bool Int(const json& obj, const std::string& key, const std::string& path, int lo, int hi, int& out,
             bool required = true) {
        auto it = obj.find(key);
        // An absent optional key also returns false, but without a message; `out` keeps its
        // earlier value in both cases.
        if (it == obj.end()) {
            if (required) Fail(path, "is missing");
            return false;
        }
        // The JSON library stores 3.0 as a floating-point number, so a value written with a
        // decimal point is refused even when it is whole.
        if (!it->is_number_integer()) {
            Fail(path, "must be a whole number");
            return false;
        }
        // Read wider than int so the range test sees the real number: a price of 5000000000 is
        // reported as too large instead of being narrowed first.
        long long v = it->get<long long>();
        if (v < lo || v > hi) {
            Fail(path, "must be between " + std::to_string(lo) + " and " + std::to_string(hi) + " (is " +
                           std::to_string(v) + ")");
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }

    void Colour(const json& obj, const std::string& key, const std::string& path, Color& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;  // the default colour stays
        // The order matters: the type is tested first because get<std::string> throws on other
        // types, and TryParseHtml comes last so that only a seven-character text starting with #
        // can reach `out`.
        if (!it->is_string() || it->get<std::string>().size() != 7 || it->get<std::string>()[0] != '#' ||
            !Color::TryParseHtml(it->get<std::string>(), out)) {
            Fail(path, "must be a colour written #rrggbb");
        }
    }

    void Rects(const json& obj, const std::string& key, const std::string& path, bool required,
               std::vector<std::array<int, 4>>& out) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(path, "is missing");
            return;
        }
        // An empty list is a fault only where the field is required: an empty body is reported, an
        // empty accent is accepted.
        if (!it->is_array() || (required && it->empty())) {
            Fail(path, required ? "must be a list of at least one [x, y, w, h]" : "must be a list of [x, y, w, h]");
            return;
        }
        for (size_t k = 0; k < it->size(); ++k) {
            const json& r = (*it)[k];
            std::string at = path + "[" + std::to_string(k) + "]";
            if (!r.is_array() || r.size() != 4 || !r[0].is_number_integer() || !r[1].is_number_integer() ||
                !r[2].is_number_integer() || !r[3].is_number_integer()) {
                Fail(at, "must be four whole numbers [x, y, w, h]");
                // Goes on to the next rectangle so that each bad one gets its own message. Good
                // ones stay in `out`, which is why the caller must look at the errors before using
                // the card.
                continue;
            }
            std::array<int, 4> v{};
            for (int n = 0; n < 4; ++n) v[static_cast<size_t>(n)] = static_cast<int>(r[static_cast<size_t>(n)].get<long long>());
            // The far edges may touch the grid limit: x 60 with w 4 ends at 64 and fits, while w 5
            // ends at 65 and is refused.
            if (v[0] < 0 || v[1] < 0 || v[2] < 1 || v[3] < 1 || v[0] + v[2] > kPreviewWidth ||
                v[1] + v[3] > kPreviewHeight) {
                Fail(at, "must lie inside the " + std::to_string(kPreviewWidth) + " x " +
                             std::to_string(kPreviewHeight) + " preview grid with a size of at least 1");
                continue;
            }
            out.push_back(v);
        }
    }

    // Catches misspelt fields. The readers ask only for names they know, so a typo in an optional
    // field would otherwise pass unnoticed and leave the default in place. An empty path, used for
    // the top level, adds no leading dot.
    void OnlyKeys(const json& obj, const std::string& path, std::initializer_list<const char*> keys) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) Fail(path + (path.empty() ? "" : ".") + it.key(), "is not a known field");
        }
    }

    std::vector<std::string> errors;

private:
    std::string file_;
};

// Fills `card` field by field. A faulty field keeps its default and reading goes on; only a value
// that is not an object ends it early. Nothing is returned, so the caller tells success from
// failure by whether the error count grew.
void ReadCard(Checker& check, const json& c, const std::string& path, InventoryCard& card) {
    if (!c.is_object()) {
        check.Fail(path, "must be an object");
        return;
    }
    check.OnlyKeys(c, path, {"name", "weaponIndex", "price", "unlockByDefault", "stats", "preview"});

    auto name = c.find("name");
    if (name == c.end()) {
        check.Fail(path + ".name", "is missing");
    } else if (!name->is_string() || name->get<std::string>().empty() ||
               name->get<std::string>().size() > static_cast<size_t>(kMaxCardName)) {
        check.Fail(path + ".name", "must be a text of 1 to " + std::to_string(kMaxCardName) + " characters");
    } else {
        card.name = name->get<std::string>();
    }

    // The highest accepted index is 6, as kWeaponCount is 7.
    check.Int(c, "weaponIndex", path + ".weaponIndex", 0, kWeaponCount - 1, card.weaponIndex);
    check.Int(c, "price", path + ".price", 0, 1000000, card.price);

    if (auto free = c.find("unlockByDefault"); free != c.end()) {
        // Only a real JSON boolean counts; the text "true" or the number 1 is reported, not
        // converted.
        if (free->is_boolean()) {
            card.unlockByDefault = free->get<bool>();
        } else {
            check.Fail(path + ".unlockByDefault", "must be true or false");
        }
    }

    auto stats = c.find("stats");
    if (stats == c.end()) {
        check.Fail(path + ".stats", "is missing");
    } else if (!stats->is_object()) {
        check.Fail(path + ".stats", "must be an object");
    } else {
        std::string sp = path + ".stats";
        check.OnlyKeys(*stats, sp, {"Damage", "Accuracy", "Handling", "Range", "RateOfFire"});
        check.Int(*stats, "Damage", sp + ".Damage", 0, 100, card.Damage);
        check.Int(*stats, "Accuracy", sp + ".Accuracy", 0, 100, card.Accuracy);
        check.Int(*stats, "Handling", sp + ".Handling", 0, 100, card.Handling);
        check.Int(*stats, "Range", sp + ".Range", 0, 100, card.Range);
        check.Int(*stats, "RateOfFire", sp + ".RateOfFire", 0, 100, card.RateOfFire);
    }

    auto preview = c.find("preview");
    if (preview == c.end()) {
        check.Fail(path + ".preview", "is missing");
    } else if (!preview->is_object()) {
        check.Fail(path + ".preview", "must be an object");
    } else {
        std::string pp = path + ".preview";
        check.OnlyKeys(*preview, pp, {"color", "accentColor", "body", "accent"});
        check.Colour(*preview, "color", pp + ".color", card.preview.color);
        check.Colour(*preview, "accentColor", pp + ".accentColor", card.preview.accentColor);
        check.Rects(*preview, "body", pp + ".body", true, card.preview.body);
        check.Rects(*preview, "accent", pp + ".accent", false, card.preview.accent);
    }
}

}  // namespace

std::filesystem::path DefaultInventoryCardsPath() { return ContentPath("inventory/cards.json"); }

// The result holds either cards or errors, not both. Faults that leave nothing to examine return
// early; the others let the remaining checks run.
InventoryCardsResult ParseInventoryCards(const std::string& jsonText, const std::string& fileName) {
    InventoryCardsResult result;
    Checker check(fileName);
    json doc;
    try {
        doc = json::parse(jsonText);
    } catch (const json::exception& e) {
        // Syntax errors and out-of-range numbers (1e400) both arrive as exceptions.
        check.Fail("(file)", std::string("is not valid JSON: ") + e.what());
        result.errors = std::move(check.errors);
        return result;
    }
    if (!doc.is_object()) {
        check.Fail("(file)", "must be an object with a \"cards\" list");
        result.errors = std::move(check.errors);
        return result;
    }
    // An unknown top-level field is reported here, yet the cards are still checked, so their
    // problems show up in the same run.
    check.OnlyKeys(doc, "", {"cards"});
    auto cards = doc.find("cards");
    if (cards == doc.end()) {
        check.Fail("cards", "is missing");
    } else if (!cards->is_array() || cards->empty() || cards->size() > static_cast<size_t>(kMaxCards)) {
        check.Fail("cards", "must be a list of 1 to " + std::to_string(kMaxCards) + " cards");
    } else {
        // Weapon indices claimed by the fault-free cards read so far.
        std::set<int> weapons;
        std::vector<InventoryCard> out(cards->size());
        for (size_t k = 0; k < cards->size(); ++k) {
            std::string path = "cards[" + std::to_string(k) + "]";
            // Remembered so that this card's problems can be told apart from those of earlier
            // cards.
            size_t before = check.errors.size();
            ReadCard(check, (*cards)[k], path, out[k]);
            // A card with faults skips the duplicate test: if its weaponIndex could not be read it
            // still holds the default 0 and would seem to clash with the card for weapon 0. For
            // sound cards insert gives false when the index is taken, so the first card keeps the
            // weapon and the later one is reported.
            if (check.errors.size() == before && !weapons.insert(out[k].weaponIndex).second) {
                check.Fail(path + ".weaponIndex",
                           "weapon " + std::to_string(out[k].weaponIndex) + " already has a card");
            }
        }
        // `out` was sized up front and may hold half-filled cards, so a single error anywhere
        // withholds the whole list.
        if (check.errors.empty()) result.cards = std::move(out);
    }
    result.errors = std::move(check.errors);
    return result;
}

InventoryCardsResult LoadInventoryCards(const std::filesystem::path& file) {
    std::string text;
    if (!ReadTextFile(file, text)) {
        // An unreadable file is reported in the same form as a parse problem, so callers have one
        // kind of failure to handle.
        InventoryCardsResult result;
        result.errors.push_back(file.string() + ": (file): cannot be read");
        return result;
    }
        return ParseInventoryCards(text, file.string());
}

// Built entirely in code, so it needs no content file. The preview colours stay at the CardPreview
// defaults.
InventoryCard FallbackInventoryCard() {
    InventoryCard card;
    card.name = "Pistol";
    card.weaponIndex = 0;
    card.price = 0;
    card.unlockByDefault = true;
    card.Damage = 30;
    card.Accuracy = 60;
    card.Handling = 90;
    card.Range = 30;
    card.RateOfFire = 45;
    // The first rectangle covers x 20 to 45 and y 12 to 17, the second x 22 to 28 and y 4 to 12;
    // they share row 12, which joins them into one shape.
    card.preview.body = {{20, 12, 26, 6}, {22, 4, 7, 9}};
    return card;
}

std::shared_ptr<Texture2D> MakePreviewTexture(const CardPreview& preview) {
    auto tex = std::make_shared<Texture2D>(kPreviewWidth, kPreviewHeight);
    tex->name = "WeaponPreview";
    // Point filtering keeps the small grid's pixels sharp when the picture is drawn larger.
    tex->filterMode = FilterMode::Point;
    tex->wrapMode = TextureWrapMode::Clamp;
    // The end edges are exclusive: x 20 with w 26 paints columns 20 to 45.
    auto fill = [&](const std::array<int, 4>& r, Color c) {
        for (int y = r[1]; y < r[1] + r[3]; ++y) {
            for (int x = r[0]; x < r[0] + r[2]; ++x) tex->SetPixel(x, y, c);
        }
    };
    // Body first, so that accents overwrite it where the two overlap.
    for (const auto& r : preview.body) fill(r, preview.color);
    for (const auto& r : preview.accent) fill(r, preview.accentColor);
    tex->Apply();
    return tex;
}

}  // namespace fps
