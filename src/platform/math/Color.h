#pragma once
/// Colours: four float channels, nominally 0..1 (values outside are kept).
/// == is approximate, as for vectors: the squared difference of the four
/// channels below 9.9999994e-11.

#include <cstdint>
#include <string_view>

#include "platform/math/Vector.h"

namespace fps {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr explicit operator Vector4() const { return {r, g, b, a}; }

    /// Opaque unless said otherwise. yellow is the engine's warm yellow
    /// (1, 0.92, 0.016); the rich-text name "yellow" is pure #ffff00.
    static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

    /// 0 r, 1 g, 2 b, anything else a.
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    /// Perceived brightness (0.299 r + 0.587 g + 0.114 b).
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    /// The same colour with another alpha.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    /// t clamped to [0, 1].
    static Color Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }
    static Color LerpUnclamped(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    /// Parses "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (hex digits in either
    /// case; alpha ff when absent) or a rich-text colour name in any case:
    /// aqua, black, blue, brown, cyan, darkblue, fuchsia, green (#008000), grey,
    /// gray, lightblue, lime, magenta, maroon, navy, olive, orange, purple, red,
    /// silver, teal, white, yellow (#ffff00). Leaves `out` untouched and returns
    /// false for anything else (no log: callers decide what a bad colour means).
    static bool TryParseHtml(std::string_view text, Color& out);
};

/// A colour as four 8-bit channels.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    /// Each channel clamped to 0..1, scaled to 0..255 and rounded.
    explicit Color32(Color c);
    /// Each channel / 255.
    constexpr operator Color() const {  // NOLINT: widening, as the engine converts implicitly
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
inline constexpr Color Color::yellow{1, 0.921568632f, 0.0156862754f, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
/// Channel by channel (tinting).
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, Color c) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator/(Color c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
inline Color& operator+=(Color& x, Color y) { return x = x + y; }
inline Color& operator-=(Color& x, Color y) { return x = x - y; }
inline Color& operator*=(Color& x, Color y) { return x = x * y; }
inline Color& operator*=(Color& x, float s) { return x = x * s; }
inline bool operator==(Color x, Color y) { return Vector4(x) == Vector4(y); }
inline bool operator!=(Color x, Color y) { return !(x == y); }

constexpr bool operator==(Color32 x, Color32 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
constexpr bool operator!=(Color32 x, Color32 y) { return !(x == y); }

}  // namespace fps
