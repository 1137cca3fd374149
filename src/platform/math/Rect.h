#pragma once
/// An axis-aligned 2D rectangle: position (x, y) of its minimum corner and its
/// size. Units are whatever the caller's space uses (GUI pixels with y down,
/// viewport fractions...). A negative width or height is kept as given;
/// xMin/xMax still mean x and x + width.

#include "platform/math/Vector.h"

namespace fps {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;

    /// The rectangle from (xmin, ymin) to (xmax, ymax).
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    /// Move one edge and keep the opposite one where it is.
    void SetXMin(float v) { width = xMax() - v; x = v; }
    void SetYMin(float v) { height = yMax() - v; y = v; }
    void SetXMax(float v) { width = v - x; }
    void SetYMax(float v) { height = v - y; }
    void SetPosition(Vector2 p) { x = p.x; y = p.y; }
    void SetSize(Vector2 s) { width = s.x; height = s.y; }
    /// Moves the rectangle so that its centre is c; the size stays.
    void SetCenter(Vector2 c) { x = c.x - width * 0.5f; y = c.y - height * 0.5f; }

    /// Half-open: the min edges are inside, the max edges are not. With a
    /// negative size nothing is inside unless allowInverse, which treats the
    /// rectangle as spanning the same corners.
    bool Contains(Vector2 p, bool allowInverse = false) const {
        Rect n = allowInverse ? Normalized() : *this;
        return p.x >= n.xMin() && p.x < n.xMax() && p.y >= n.yMin() && p.y < n.yMax();
    }
    /// Uses x and y of the point.
    bool Contains(Vector3 p, bool allowInverse = false) const { return Contains(Vector2(p.x, p.y), allowInverse); }
    /// True when the interiors share area (touching edges do not overlap). As
    /// with Contains, a negative size covers nothing unless allowInverse.
    bool Overlaps(const Rect& other, bool allowInverse = false) const {
        Rect a = allowInverse ? Normalized() : *this;
        Rect b = allowInverse ? other.Normalized() : other;
        if (a.width < 0 || a.height < 0 || b.width < 0 || b.height < 0) return false;
        return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
    }
    /// The same corners with a non-negative width and height.
    constexpr Rect Normalized() const {
        Rect r = *this;
        if (r.width < 0) { r.x += r.width; r.width = -r.width; }
        if (r.height < 0) { r.y += r.height; r.height = -r.height; }
        return r;
    }

    /// (0, 0) -> min corner, (1, 1) -> max corner; coordinates clamped to 0..1.
    Vector2 NormalizedToPoint(Vector2 n) const {
        return {Mathf::Lerp(x, xMax(), n.x), Mathf::Lerp(y, yMax(), n.y)};
    }
    /// Inverse of NormalizedToPoint, clamped to 0..1 (0 along a zero-size axis).
    Vector2 PointToNormalized(Vector2 p) const {
        return {Mathf::InverseLerp(x, xMax(), p.x), Mathf::InverseLerp(y, yMax(), p.y)};
    }
};

inline constexpr Rect Rect::zero{0, 0, 0, 0};

/// Exact comparison of the four fields.
constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

}  // namespace fps
