// The bake cache: round trip, what changes the key, and damaged or stale files.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "NavFixtures.h"
#include "platform/engine/Debug.h"

namespace fps::test {
namespace {

// Returns the file's bytes unchanged, which needs binary mode. A file that cannot be opened gives
// an empty vector, not an error.
std::vector<char> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content, so a shorter buffer leaves no old bytes at the end. It creates the
// file but not its folder.
void WriteAll(const std::filesystem::path& p, const std::vector<char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compares two meshes by their counts and by one path across the wall line, whose middle corners
// depend on the mesh around the gap. Corners must match exactly, without tolerance. The ASSERT
// leaves only this helper, so the calling test carries on after it fails.
void ExpectSameMesh(const NavMesh& a, const NavMesh& b) {
    EXPECT_EQ(a.PolygonCount(), b.PolygonCount());
    EXPECT_EQ(a.TileCount(), b.TileCount());
    const NavMeshPath pa = a.CalculatePath({0, 0, -5}, {0, 0, 5}), pb = b.CalculatePath({0, 0, -5}, {0, 0, 5});
    EXPECT_EQ(pa.status, pb.status);
    ASSERT_EQ(pa.corners.size(), pb.corners.size());
    for (size_t i = 0; i < pa.corners.size(); ++i) {
        EXPECT_EQ(pa.corners[i].x, pb.corners[i].x);
        EXPECT_EQ(pa.corners[i].y, pb.corners[i].y);
        EXPECT_EQ(pa.corners[i].z, pb.corners[i].z);
    }
}

// The first call finds no file, bakes and saves; the second must load that file. Both the fresh
// mesh and a separate bake without the cache serve as references.
TEST(NavMeshCache, BakesOnceThenLoads) {
    TempFolder dir;
    const auto file = dir.path() / "levels" / "wall.navcache";  // the folder is made too
    const NavMeshGeometry g = WallWithGap();
    Debug::Capture log;

    NavMeshBuildResult first = NavMesh::BuildCached(g, {}, file);
    ASSERT_TRUE(first.ok()) << first.error;
    EXPECT_EQ(first.source, NavMeshSource::Baked);
    EXPECT_TRUE(std::filesystem::exists(file));
    // No temporary file may stay behind next to the finished cache.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

    NavMeshBuildResult second = NavMesh::BuildCached(g, {}, file);
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_EQ(second.source, NavMeshSource::Cache);
    // Covers both calls: a cache file that does not exist yet is a normal miss and must not warn.
    EXPECT_EQ(log.entries().size(), 0u);
    ExpectSameMesh(*first.mesh, *second.mesh);
    ExpectSameMesh(*first.mesh, *Bake(g));
}

// Settings that shape the mesh must change the key, or a stale mesh would be loaded. The thread
// count must not, or the same level would be baked again for each count.
TEST(NavMeshCache, KeyFollowsGeometryAndShapingSettingsOnly) {
    const NavMeshGeometry g = WallWithGap();
    const NavMeshBuildSettings base;
    const std::uint64_t key = NavMesh::CacheKey(g, base);

    NavMeshBuildSettings threads = base;
    threads.threads = 3;
    EXPECT_EQ(NavMesh::CacheKey(g, threads), key);

    // Each change must really differ from the wall level or the defaults. If a default became one
    // of these values, its row would leave the key as it was and fail.
    const std::function<void(NavMeshGeometry&, NavMeshBuildSettings&)> changes[] = {
        [](NavMeshGeometry& m, NavMeshBuildSettings&) { m.vertices[5].x += 0.001f; },
        [](NavMeshGeometry& m, NavMeshBuildSettings&) { std::swap(m.indices[0], m.indices[1]); },
        [](NavMeshGeometry& m, NavMeshBuildSettings&) { m.areas.assign(static_cast<size_t>(m.TriangleCount()), 5); },
        [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.agentRadius = 0.5f; },
        [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.cellSize = 0.25f; },
        [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.tileSize = 32; },
        [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.partition = NavPartition::Watershed; },
        [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.detailSampleMaxError = 2; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        // Fresh copies for each row, so that changes do not add up and hide one that has no
        // effect.
        NavMeshGeometry g2 = g;
        NavMeshBuildSettings s2 = base;
        changes[i](g2, s2);
        EXPECT_NE(NavMesh::CacheKey(g2, s2), key) << "change " << i;
    }
}

TEST(NavMeshCache, StaleCacheIsReplacedWithAWarning) {
    TempFolder dir;
    const auto file = dir.path() / "level.navcache";
    // Runs before the capture starts, so the single warning counted below belongs to the second
    // bake.
    ASSERT_TRUE(NavMesh::BuildCached(FlatFloor(), {}, file).ok());

    // Same file, other level: the key no longer matches.
    Debug::Capture log;
    NavMeshBuildResult r = NavMesh::BuildCached(WallWithGap(), {}, file);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.source, NavMeshSource::Baked);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("ignored"));
    EXPECT_TRUE(log.Contains("other geometry or settings"));
    // The wall is in the new mesh, and the file now holds it.
    EXPECT_GT(r.mesh->CalculatePath({0, 0, -5}, {0, 0, 5}).corners.size(), 2u);
    // A third call that loads from the cache shows that the stale file was overwritten, not just
    // skipped.
    EXPECT_EQ(NavMesh::BuildCached(WallWithGap(), {}, file).source, NavMeshSource::Cache);
}

// One way to spoil a saved cache file, with the text the warning must contain. The text tells
// which check caught the damage.
struct Damage {
    const char* name;
    std::function<void(std::vector<char>&)> apply;
    const char* reason;
    friend void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }
};

class NavMeshCacheDamage : public ::testing::TestWithParam<Damage> {};

// Saves a good cache, damages its bytes on disk and loads it again. The damage may cost a new bake
// and one warning, but never the mesh, and the file must be usable afterwards.
TEST_P(NavMeshCacheDamage, IsIgnoredWithAWarningAndRepaired) {
    TempFolder dir;
    const auto file = dir.path() / "level.navcache";
    const NavMeshGeometry g = WallWithGap();
    ASSERT_TRUE(NavMesh::BuildCached(g, {}, file).ok());
    std::vector<char> bytes = ReadAll(file);
    // The damage functions rely on this size: they index up to byte 8 and shrink the file to 10
    // bytes.
    ASSERT_GT(bytes.size(), 100u);
    GetParam().apply(bytes);
    WriteAll(file, bytes);

    Debug::Capture log;
    NavMeshBuildResult r = NavMesh::BuildCached(g, {}, file);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.source, NavMeshSource::Baked);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    // On failure this prints the first message logged, guarding against an empty log.
    EXPECT_TRUE(log.Contains(GetParam().reason)) << (log.entries().empty() ? "" : log.entries()[0].message);
    EXPECT_EQ(log.Count(LogType::Error), 0);
    ExpectSameMesh(*r.mesh, *Bake(g));
    EXPECT_EQ(NavMesh::BuildCached(g, {}, file).source, NavMeshSource::Cache);
}

// The first two rows are too short for a header; the other cuts keep it and fail as damaged. XOR
// with a nonzero value changes the byte whatever it held. Garbage keeps the file's length but must
// be reported by its magic, so that check has to come before the version and damage checks.
const Damage kDamage[] = {
    {"Empty", [](std::vector<char>& b) { b.clear(); }, "too short"},
    {"CutInTheHeader", [](std::vector<char>& b) { b.resize(10); }, "too short"},
    {"CutInHalf", [](std::vector<char>& b) { b.resize(b.size() / 2); }, "damaged"},
    {"LastByteMissing", [](std::vector<char>& b) { b.pop_back(); }, "damaged"},
    {"ByteFlippedInATile", [](std::vector<char>& b) { b[b.size() * 2 / 3] ^= 0x40; }, "damaged"},
    {"ExtraBytes", [](std::vector<char>& b) { b.insert(b.end(), 16, 'x'); }, "damaged"},
    {"WrongMagic", [](std::vector<char>& b) { b[0] = 'X'; }, "not a nav mesh cache"},
    {"OtherFormatVersion", [](std::vector<char>& b) { b[8] ^= 0x7f; }, "format version"},
    {"Garbage", [](std::vector<char>& b) {
         // A fixed seed gives the same garbage on every run.
         RandomGenerator rng(5);
         for (char& c : b) c = static_cast<char>(rng.NextUInt());
     }, "not a nav mesh cache"},
};

INSTANTIATE_TEST_SUITE_P(Files, NavMeshCacheDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavMeshCache, UnwritableCacheStillGivesTheMesh) {
    TempFolder dir;
    // The cache's folder would have to be where a file already is.
    const auto blocker = dir.path() / "blocker";
    // A plain file in the place of a folder makes saving fail for every user, while permission
    // bits would not stop root.
    WriteAll(blocker, {'x'});
    Debug::Capture log;
    NavMeshBuildResult r = NavMesh::BuildCached(FlatFloor(), {}, blocker / "level.navcache");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.source, NavMeshSource::Baked);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("not saved"));
}

// Invalid geometry is an error even when a good cache file exists, and that file must stay as it
// was, byte for byte.
TEST(NavMeshCache, BadInputFailsWithoutTouchingTheCache) {
    TempFolder dir;
    const auto file = dir.path() / "level.navcache";
    ASSERT_TRUE(NavMesh::BuildCached(FlatFloor(), {}, file).ok());
    const std::vector<char> before = ReadAll(file);
    NavMeshGeometry bad = FlatFloor();
    bad.indices[0] = 1000;
    Debug::Capture log;
    EXPECT_FALSE(NavMesh::BuildCached(bad, {}, file).ok());
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_EQ(ReadAll(file), before);
}

}  // namespace
}  // namespace fps::test
