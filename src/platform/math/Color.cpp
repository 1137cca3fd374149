/*
 * Converts colours between float channels, bytes and text. TryParseHtml accepts either a name,
 * looked up in a constant table, or hex digits after '#'. Both routes produce one 32-bit number
 * with red in the top byte and alpha in the lowest, which FromRgba unpacks into the caller's float
 * colour. The Color32 constructor goes the other way, from floats to bytes.
 */
#include "platform/math/Color.h"

#include <cstddef>

namespace fps {

namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// The colour names that rich text accepts, with their web values.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffffff},  {"black", 0x000000ff},     {"blue", 0x0000ffff},   {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},  {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},  {"gray", 0x808080ff},      {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},  {"navy", 0x000080ff},   {"olive", 0x808000ff},
    {"orange", 0xffa500ff}, {"purple", 0x800080ff},   {"red", 0xff0000ff},    {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},  {"white", 0xffffffff},     {"yellow", 0xffff00ff},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The uint8_t casts keep the low byte of each shift, and the return widens Color32 to Color:
// 0xffa500ff gives 255, 165, 0, 255, then about (1, 0.647, 0, 1).
Color FromRgba(uint32_t rgba) {
    return Color32(static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                   static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba));
}

}  // namespace

// Clamping comes before the cast because converting an out-of-range float to uint8_t is undefined.
// Halves round to even, so 0.5 becomes 127.5 and then 128.
Color32::Color32(Color c)
    : r(static_cast<uint8_t>(Mathf::Round(Mathf::Clamp01(c.r) * 255.0f))),
      g(static_cast<uint8_t>(Mathf::Round(Mathf::Clamp01(c.g) * 255.0f))),
      b(static_cast<uint8_t>(Mathf::Round(Mathf::Clamp01(c.b) * 255.0f))),
      a(static_cast<uint8_t>(Mathf::Round(Mathf::Clamp01(c.a) * 255.0f))) {}

bool Color::TryParseHtml(std::string_view text, Color& out) {
    if (text.empty()) return false;
    if (text[0] != '#') {
        for (const NamedColor& named : kNamedColors) {
            if (EqualsIgnoreCase(text, named.name)) {
                out = FromRgba(named.rgba);
                return true;
            }
        }
        return false;
    }

    std::string_view digits = text.substr(1);
    std::size_t n = digits.size();
    // Limiting the length first keeps the loop below inside values[8].
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    int values[8];
    for (std::size_t i = 0; i < n; ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) return false;
    }
    // Alpha starts at 255 and stays there when three or six digits leave channels[3] unwritten.
    uint32_t channels[4] = {0, 0, 0, 255};
    if (n <= 4) {
        // Short form: each digit stands for itself twice (#f80 is #ff8800).
        for (std::size_t i = 0; i < n; ++i) channels[i] = static_cast<uint32_t>(values[i] * 17);
    } else {
        // Two digits per channel, high one first: "80" is 8 * 16 + 0 = 128.
        for (std::size_t i = 0; i < n / 2; ++i)
            channels[i] = static_cast<uint32_t>(values[2 * i] * 16 + values[2 * i + 1]);
    }
    out = FromRgba(channels[0] << 24 | channels[1] << 16 | channels[2] << 8 | channels[3]);
    return true;
}

}  // namespace fps
