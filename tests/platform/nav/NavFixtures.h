#pragma once
// Small levels for the nav tests, built in code, and utilities to step crowds
// and hold temporary files.
//
// Every level stands on a 20 m x 20 m floor centred on the origin at y = 0. With
// the default 0.4 m agent radius the mesh ends 0.4 m from walls and 0.6 m
// inside the floor's outer edge (the last cell is a ledge), and it floats up to
// one cell height (0.1 m) above flat ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"

namespace fps::test {

inline constexpr float kFloorHalf = 10.0f;
inline constexpr float kMeshEdge = kFloorHalf - 0.6f;
inline constexpr float kSurfaceSlack = 0.15f;  // mesh height above the ground, with margin
inline constexpr float kStep = 1.0f / 60.0f;

// A wall along z = 0, 0.4 m thick and 2 m high, across the whole floor except
// for a gap from x = 5 to x = 7.5.
inline constexpr float kGapMinX = 5.0f;
inline constexpr float kGapMaxX = 7.5f;
inline constexpr float kWallHalfThickness = 0.2f;

// A block from x = 2..8, z = -3..3. On the ramp level its top is at 2 m and a
// ramp climbs to it from x = -4 (ground) to x = 2, z = -1.5..1.5 (18 degrees);
// on the platform level its top is at 1.5 m and nothing leads up.
inline constexpr float kBlockMinX = 2.0f, kBlockMaxX = 8.0f, kBlockHalfZ = 3.0f;
inline constexpr float kRampTop = 2.0f;
inline constexpr float kPlatformTop = 1.5f;

inline NavMeshGeometry FlatFloor() {
    NavMeshGeometry g;
    g.AddFloor(-kFloorHalf, -kFloorHalf, kFloorHalf, kFloorHalf, 0.0f);
    return g;
}

inline NavMeshGeometry WallWithGap() {
    NavMeshGeometry g = FlatFloor();
    const float t = kWallHalfThickness * 2.0f;
    g.AddBox({(-kFloorHalf + kGapMinX) * 0.5f, 1.0f, 0.0f}, {kGapMinX + kFloorHalf, 2.0f, t});
    g.AddBox({(kGapMaxX + kFloorHalf) * 0.5f, 1.0f, 0.0f}, {kFloorHalf - kGapMaxX, 2.0f, t});
    return g;
}

inline void AddBlock(NavMeshGeometry& g, float top) {
    g.AddBox({(kBlockMinX + kBlockMaxX) * 0.5f, top * 0.5f, 0.0f}, {kBlockMaxX - kBlockMinX, top, kBlockHalfZ * 2.0f});
}

inline NavMeshGeometry Ramp() {
    NavMeshGeometry g = FlatFloor();
    AddBlock(g, kRampTop);
    // Corners clockwise seen from above: low left, high left, high right, low right.
    g.AddQuad({-4.0f, 0.0f, -1.5f}, {-4.0f, 0.0f, 1.5f}, {kBlockMinX, kRampTop, 1.5f}, {kBlockMinX, kRampTop, -1.5f});
    return g;
}

inline NavMeshGeometry RaisedPlatform() {
    NavMeshGeometry g = FlatFloor();
    AddBlock(g, kPlatformTop);
    return g;
}

inline std::unique_ptr<NavMesh> Bake(const NavMeshGeometry& g, const NavMeshBuildSettings& s = {}) {
    NavMeshBuildResult r = NavMesh::Build(g, s);
    EXPECT_TRUE(r.ok()) << r.error;
    return std::move(r.mesh);
}

inline float Horizontal(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Horizontal distance from `p` to the block's footprint; 0 inside it.
inline float DistanceToBlock(Vector3 p) {
    const float dx = std::max({kBlockMinX - p.x, 0.0f, p.x - kBlockMaxX});
    const float dz = std::max({-kBlockHalfZ - p.z, 0.0f, p.z - kBlockHalfZ});
    return std::hypot(dx, dz);
}

inline void Step(NavCrowd& crowd, int steps) {
    for (int i = 0; i < steps; ++i) crowd.Update(kStep);
}

// Steps until the agent is within `radius` (x/z) of `target`; returns the steps
// taken, or -1 when it is not there after `maxSteps`.
inline int StepUntilNear(NavCrowd& crowd, NavAgentId id, Vector3 target, float radius, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        if (Horizontal(crowd.Position(id), target) <= radius) return i;
        crowd.Update(kStep);
    }
    return Horizontal(crowd.Position(id), target) <= radius ? maxSteps : -1;
}

// A fresh folder under the system temp folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("fps-nav-") + std::to_string(::getpid()) + "-" +
                           (info ? std::string(info->test_suite_name()) + "-" + info->name() : "x");
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace fps::test
