/*
 * Checks mesh generators, terrain, merging of transformed pieces and the coarse index list used
 * for shadows. A few helpers turn a mesh into facts that hold for any solid: its surface is
 * closed, its normals agree with its winding and point outward, and its volume is right. The
 * generated shapes go through these helpers as one parameterised suite, and the terrain and merge
 * tests reuse some of them. The last tests build a dense skinned sphere, check its reduced
 * triangles directly, then render it headlessly to see which index count each pass draws.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/engine/Debug.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshDesc.h"

namespace fps {
namespace {

// Welds vertices by position so shared corners of separate flat faces match.
int WeldId(std::map<std::tuple<long, long, long>, int>& ids, Vector3 p) {
    // Positions are rounded to 1/10000 of a unit, so 0.5 and 0.50001 both become 5000 and weld.
    // Rounding, unlike truncation, keeps tiny errors on either side of a grid value together.
    auto key = std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    auto it = ids.find(key);
    if (it != ids.end()) return it->second;
    // The size before insertion is the next free id, so ids run from 0 in the order positions are
    // first met.
    int id = static_cast<int>(ids.size());
    ids.emplace(key, id);
    return id;
}

// Closed and consistently wound: every directed edge appears once, and so does its reverse.
::testing::AssertionResult IsClosed(const MeshData& mesh) {
    // One id map serves the whole mesh, because an edge can only meet its reverse if both faces
    // name their corners alike.
    std::map<std::tuple<long, long, long>, int> ids;
    std::map<std::pair<int, int>, int> edges;
    // Writing the bound as t + 2 < size avoids the unsigned wrap that size - 2 would give on an
    // empty mesh. An empty mesh therefore passes as closed.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        int v[3];
        for (int k = 0; k < 3; ++k) v[k] = WeldId(ids, mesh.vertices[mesh.indices[t + k]].position);
        // A triangle with two welded corners has no area and would add an edge from a corner to
        // itself.
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            return ::testing::AssertionFailure() << "degenerate triangle " << t / 3;
        // The remainder closes the loop, giving the edges 0-1, 1-2 and 2-0.
        for (int k = 0; k < 3; ++k) ++edges[{v[k], v[(k + 1) % 3]}];
    }
    for (const auto& [e, n] : edges) {
        auto back = edges.find({e.second, e.first});
        // Two neighbours wound the same way cross their shared edge in opposite directions. A
        // count above one means a flipped neighbour or more than two faces on the edge, and a
        // missing reverse means a hole.
        if (n != 1 || back == edges.end() || back->second != 1)
            return ::testing::AssertionFailure() << "edge " << e.first << "-" << e.second << " used " << n
                                                 << " times, its reverse "
                                                 << (back == edges.end() ? 0 : back->second);
    }
    return ::testing::AssertionSuccess();
}

// Every vertex carries its face's normal, and the face is clockwise seen from that side.
::testing::AssertionResult NormalsMatchWinding(const MeshData& mesh) {
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vertex &a = mesh.vertices[mesh.indices[t]], &b = mesh.vertices[mesh.indices[t + 1]],
                     &c = mesh.vertices[mesh.indices[t + 2]];
        // The order of the operands sets the winding rule: swapping b and c would turn the face
        // normal round.
        Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position).normalized();
        for (const Vertex* v : {&a, &b, &c}) {
            // A dot product of 0.999 allows about 2.6 degrees. Length is tested separately, since
            // an overlong normal could pass the dot test while leaning further away.
            if (Vector3::Dot(face, v->normal) < 0.999f || std::fabs(v->normal.magnitude() - 1) > 1e-4f)
                return ::testing::AssertionFailure() << "triangle " << t / 3 << " normal (" << v->normal.x << ", "
                                                     << v->normal.y << ", " << v->normal.z << ") vs face ("
                                                     << face.x << ", " << face.y << ", " << face.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// For shapes that are convex around their centre: every face looks away from it.
::testing::AssertionResult NormalsPointOutward(const MeshData& mesh, Vector3 center) {
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vertex &a = mesh.vertices[mesh.indices[t]], &b = mesh.vertices[mesh.indices[t + 1]],
                     &c = mesh.vertices[mesh.indices[t + 2]];
        Vector3 centroid = (a.position + b.position + c.position) / 3.0f;
        // Only the first corner's normal is read, so this relies on NormalsMatchWinding to show
        // that the other two agree.
        if (Vector3::Dot(a.normal, centroid - center) <= 0)
            return ::testing::AssertionFailure() << "triangle " << t / 3 << " faces inward";
    }
    return ::testing::AssertionSuccess();
}

// Divergence theorem; positive when normals point out.
double SignedVolume(const MeshData& mesh) {
    double v = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Vector3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                c = mesh.vertices[mesh.indices[t + 2]].position;
        // Each term is six times the signed volume of the tetrahedron between the triangle and the
        // origin. On a closed mesh the parts outside the solid cancel, so the origin need not lie
        // inside it.
        v += Vector3::Dot(a, Vector3::Cross(b, c));
    }
    return v / 6.0;
}

// Centre of volume: inside any convex shape, unlike the centre of its bounds (a wedge's slope passes through that).
Vector3 VolumeCentroid(const MeshData& mesh) {
    double v = 0;
    Vector3 sum;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Vector3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                c = mesh.vertices[mesh.indices[t + 2]].position;
        // This is six times the tetrahedron's volume. The factor is left in because it appears in
        // both sums and cancels in the final division.
        float tet = Vector3::Dot(a, Vector3::Cross(b, c));
        v += tet;
        // The tetrahedron's centroid is (a + b + c + origin) / 4, weighted here by its volume.
        sum += (a + b + c) * (tet / 4.0f);
    }
    // A mesh wound inside out negates both sums and gives the same centre, so the outward test can
    // still catch it. The volume must not be zero.
    return sum / static_cast<float>(v);
}

// One generated shape with its expected counts, bounds and volume. Counts are for flat shading,
// where faces do not share vertices: a box has 6 x 4 = 24 vertices and 6 x 6 = 36 indices.
struct ShapeCase {
    const char* name;
    MeshData mesh;
    size_t vertices, indices;
    Vector3 min, max;
    double volume;  // < 0: only check it is positive
};

std::vector<ShapeCase> ShapeCases() {
    // Twelve triangles of area r * r * sin(30 degrees) / 2 make up the cylinder's end: 12 x 0.5 x
    // 0.25 x 0.5 = 0.75, and times the height of 2 the volume is 1.5.
    const float s12 = std::sin(2 * Mathf::PI / 12);
    return {
        {"box", MakeBox({2, 1, 3}), 24, 36, {-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}, 6.0},
        {"wedge", MakeWedge({2, 1, 3}), 18, 24, {-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}, 3.0},
        {"cylinder", MakeCylinder(0.5f, 2, 12), 120, 144, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f},
         0.5 * 12 * 0.25 * s12 * 2},
        {"sphere", MakeSphere(0.5f, 12, 8), 360, 504, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, -1},
        {"capsule", MakeCapsule(0.5f, 2, 12, 3), 312, 432, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, -1},
        // Shorter than its diameter: the straight part vanishes and the caps meet.
        {"short capsule", MakeCapsule(0.5f, 0.4f, 12, 3), 264, 360, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f},
         -1},
        {"coarse sphere", MakeSphere(1, 3, 2), 18, 18, {-0.5f, -1, -0.866f}, {1, 1, 0.866f}, -1},
    };
}

// GoogleTest finds this by argument lookup and prints the name in messages. Without it the whole
// struct would be dumped as bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, CountsAndBounds) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(c.mesh.vertices.size(), c.vertices);
    EXPECT_EQ(c.mesh.indices.size(), c.indices);
    MeshBounds b = c.mesh.bounds();
    // The tolerance leaves room for expected values written to three places, such as 0.866 for the
    // coarse sphere.
    EXPECT_NEAR(b.min.x, c.min.x, 1e-3f);
    EXPECT_NEAR(b.min.y, c.min.y, 1e-3f);
    EXPECT_NEAR(b.min.z, c.min.z, 1e-3f);
    EXPECT_NEAR(b.max.x, c.max.x, 1e-3f);
    EXPECT_NEAR(b.max.y, c.max.y, 1e-3f);
    EXPECT_NEAR(b.max.z, c.max.z, 1e-3f);
}

TEST_P(Shapes, ClosedWithFlatOutwardNormals) {
    const ShapeCase& c = GetParam();
    EXPECT_TRUE(IsClosed(c.mesh));
    EXPECT_TRUE(NormalsMatchWinding(c.mesh));
    // The centre must lie strictly inside the solid, or a good face passing through it would give
    // a dot product of zero and fail.
    EXPECT_TRUE(NormalsPointOutward(c.mesh, VolumeCentroid(c.mesh)));
    double v = SignedVolume(c.mesh);
    if (c.volume > 0)
        EXPECT_NEAR(v, c.volume, 1e-4);
    else
        EXPECT_GT(v, 0);
}

// Test names may hold only letters, digits and underscores, so "short capsule" becomes
// "short_capsule".
INSTANTIATE_TEST_SUITE_P(Generators, Shapes, ::testing::ValuesIn(ShapeCases()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

TEST(MeshColor, GeneratorsAndSetColorWriteVertexBytes) {
    MeshData m = MakeBox(Vector3::one, {1, 0.5f, 0, 1});
    EXPECT_EQ(m.vertices[5].color[0], 255);
    // Half of 255 is 127.5, so 128 shows that the value is rounded; cutting it off would give 127.
    EXPECT_EQ(m.vertices[5].color[1], 128);
    EXPECT_EQ(m.vertices[5].color[2], 0);
    m.SetColor({0, 0, 1, 0.5f});
    EXPECT_EQ(m.vertices[0].color[2], 255);
    EXPECT_EQ(m.vertices[0].color[3], 128);
}

// A wall's foot darkens where ambient light is blocked by the ground; its
// top face and a plain box keep full light, and the shade is part of the key.
TEST(MeshColor, GroundShadeDarkensTheSidesTowardTheFoot) {
    // The box is centred, so its sides run from y = -1.5 to 1.5 and the -1.4 limit below picks out
    // the lowest vertices.
    MeshDesc wall = MeshDesc::Box({4, 3, 0.4f});
    wall.groundShade = true;
    const MeshData m = wall.Build();
    int foot = 0, top = 0;
    for (const Vertex& v : m.vertices) {
        // The order of the branches matters: upward faces are taken out first. The downward face
        // lies at y = -1.5, so its vertices fall into the foot branch and are held to the same
        // limit as the sides.
        if (v.normal.y > 0.7f) {
            EXPECT_EQ(v.color[0], 255) << "faces looking up keep their light";
            ++top;
        } else if (v.position.y < -1.4f) {
            EXPECT_LE(v.color[0], 160) << "the foot of a side";
            ++foot;
        } else if (std::abs(v.normal.y) < 0.1f) {
            EXPECT_GE(v.color[0], 240) << "the head of a side, 3 m up";
        }
    }
    // These counts keep the test from passing when the loop meets no vertex of either kind.
    EXPECT_GT(foot, 0);
    EXPECT_GT(top, 0);
    for (const Vertex& v : MeshDesc::Box({4, 3, 0.4f}).Build().vertices) EXPECT_EQ(v.color[0], 255);
    EXPECT_FALSE(wall == MeshDesc::Box({4, 3, 0.4f}));
}

TEST(Terrain, GridHeightsBecomeUpFacingCells) {
    // 3 x 3 samples, 2 m apart: 4 cells, 8 triangles.
    std::vector<float> h = {0, 1, 0, 1, 2, 1, 0, 1, 0};
    // Three samples 2 apart span 4 units, centred on the origin, hence bounds of -2 to 2. Each of
    // the 8 triangles owns its three vertices, so vertices and indices both number 24.
    MeshData t = MakeTerrain(h, 3, 3, 2.0f);
    EXPECT_EQ(t.vertices.size(), 24u);
    EXPECT_EQ(t.indices.size(), 24u);
    MeshBounds b = t.bounds();
    EXPECT_FLOAT_EQ(b.min.x, -2);
    EXPECT_FLOAT_EQ(b.max.z, 2);
    EXPECT_FLOAT_EQ(b.max.y, 2);
    EXPECT_TRUE(NormalsMatchWinding(t));
    for (const Vertex& v : t.vertices) {
        EXPECT_GT(v.normal.y, 0);
        // Every vertex sits on a grid sample with that sample's height.
        int i = static_cast<int>(std::lround(v.position.x / 2 + 1)), k = static_cast<int>(std::lround(v.position.z / 2 + 1));
        // Samples are stored row by row, with z choosing the row. A vertex at x = 2, z = -2 gives
        // i = 2, k = 0 and reads h[2].
        EXPECT_FLOAT_EQ(v.position.y, h[k * 3 + i]);
    }
}

TEST(Terrain, FunctionIsSampledOnTheCellCorners) {
    // The slopes differ in x and z, so swapped axes would give wrong heights.
    auto height = [](float x, float z) { return 0.1f * x + 0.2f * z; };
    MeshData t = MakeTerrain(height, 10, 20, 5, 4);
    // Five by four cells, each with two triangles of three unshared vertices, make 120.
    EXPECT_EQ(t.vertices.size(), 5u * 4u * 6u);
    for (const Vertex& v : t.vertices) EXPECT_NEAR(v.position.y, height(v.position.x, v.position.z), 1e-5f);
    MeshBounds b = t.bounds();
    EXPECT_FLOAT_EQ(b.min.x, -5);
    EXPECT_FLOAT_EQ(b.max.z, 10);
    // A plane tilted toward -x and -z: every face normal agrees.
    Vector3 n = Vector3(-0.1f, 1, -0.2f).normalized();
    for (const Vertex& v : t.vertices) EXPECT_GT(Vector3::Dot(v.normal, n), 0.9999f);
}

TEST(Terrain, WrongGridSizeLogsAndGivesAnEmptyMesh) {
    // The capture has to exist before the call whose error it counts.
    Debug::Capture log;
    // A 3 x 3 grid needs 9 heights and gets 5.
    MeshData t = MakeTerrain(std::vector<float>(5, 0.0f), 3, 3, 1.0f);
    EXPECT_TRUE(t.vertices.empty());
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST(AppendTransformed, MergedPiecesKeepOutwardNormalsEvenWhenMirrored) {
    MeshData merged;
    AppendTransformed(merged, MakeBox(), Matrix4x4::Translate({5, 0, 0}));
    // The scale of -1 in x mirrors the wedge, which reverses its winding. The triangles must be
    // turned back on merging, or the winding and volume checks below fail.
    AppendTransformed(merged, MakeWedge(), Matrix4x4::TRS({-5, 0, 0}, Quaternion::Euler(0, 30, 0), {-1, 2, 1}));
    // The box brings 24 vertices and 36 indices, the wedge 18 and 24.
    EXPECT_EQ(merged.vertices.size(), 42u);
    EXPECT_EQ(merged.indices.size(), 60u);
    // The pieces stand about 10 units apart, so no corner of one welds to the other and each must
    // be closed by itself.
    EXPECT_TRUE(IsClosed(merged));
    EXPECT_TRUE(NormalsMatchWinding(merged));
    EXPECT_NEAR(SignedVolume(merged), 1.0 + 1.0, 1e-4);  // box 1, wedge 0.5 scaled by 2
    EXPECT_FLOAT_EQ(merged.bounds().max.x, 5.5f);
}

// A finely made body of two parts: a sphere whose upper half follows joint 1
// and lower half joint 0, as a character's skin follows its bones.
MeshData TwoJointBody(int segments, int rings) {
    MeshData m = MakeSphere(0.5f, segments, rings);
    m.skin.resize(m.vertices.size());
    // Skin entries run parallel to the vertices, one for each. A vertex at exactly y = 0 goes to
    // joint 0.
    for (size_t v = 0; v < m.vertices.size(); ++v) m.skin[v].joints[0] = m.vertices[v].position.y > 0 ? 1 : 0;
    return m;
}

TEST(CoarseShadow, ADenseSkinKeepsItsShapeFromAFractionOfItsTriangles) {
    const MeshData body = TwoJointBody(64, 48);
    const std::vector<uint32_t> coarse = CoarseShadowIndices(body);
    ASSERT_FALSE(coarse.empty());
    EXPECT_EQ(coarse.size() % 3, 0u);
    // Doubling the coarse count compares it with half the original without an integer division.
    EXPECT_LT(coarse.size() * 2, body.indices.size()) << "fewer than half the triangles";
    // The copy reaches as far as the body on every side, to within a cell.
    MeshBounds reach{Vector3(1e9f, 1e9f, 1e9f), Vector3(-1e9f, -1e9f, -1e9f)};
    for (uint32_t i : coarse) {
        // The coarse list reuses the body's own vertices, so each index must fit that array. The
        // assertion stops the test before a bad one is read.
        ASSERT_LT(i, body.vertices.size());
        reach.min = Vector3::Min(reach.min, body.vertices[i].position);
        reach.max = Vector3::Max(reach.max, body.vertices[i].position);
    }
    const MeshBounds full = body.bounds();
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(reach.min[a], full.min[a], kCoarseShadowCell) << a;
        EXPECT_NEAR(reach.max[a], full.max[a], kCoarseShadowCell) << a;
    }
    // Nothing to gain: a mesh with no skin, or one too coarse to merge, keeps its own triangles.
    MeshData plain = body;
    plain.skin.clear();
    EXPECT_TRUE(CoarseShadowIndices(plain).empty());
    // This sphere is skinned like the dense one, so its coarseness alone has to produce the empty
    // result.
    EXPECT_TRUE(CoarseShadowIndices(TwoJointBody(8, 6)).empty());
}

TEST(CoarseShadow, TheShadowPassDrawsTheCopyAndTheCameraTheBody) {
    HeadlessRenderer r{640, 360};
    const MeshId body = r.CreateMesh(TwoJointBody(64, 48));
    const MeshInfo* info = r.GetMeshInfo(body);
    ASSERT_NE(info, nullptr);
    ASSERT_GT(info->shadowIndexCount, 0u);
    // The two counts must differ, or the final comparisons could not tell which triangles a pass
    // drew.
    ASSERT_LT(info->shadowIndexCount, info->indexCount);

    FrameDesc frame;
    RenderCamera eye;
    eye.position = {0, 1, -5};
    frame.cameras = {eye};
    DrawItem item;
    item.mesh = body;
    item.material = r.CreateMaterial({});
    item.model = Matrix4x4::TRS({0, 1, 0}, Quaternion::identity, Vector3::one);
    // This is an index into the frame's skins, whose one palette covers the two joint matrices set
    // below.
    item.skin = 0;
    frame.skins = {SkinPalette{0, 2}};
    // Identity joints leave the sphere in its rest shape.
    frame.joints = {Matrix4x4::identity, Matrix4x4::identity};
    frame.items = {item};
    r.Render(frame);
    const FramePlan& plan = r.LastPlan();
    // The sizes are asserted first because the checks below index into both lists.
    ASSERT_EQ(plan.shadow.batches.size(), 1u);
    ASSERT_EQ(plan.cameras.at(0).batches.size(), 1u);
    EXPECT_EQ(plan.shadow.batches[0].indexCount, info->shadowIndexCount);
    EXPECT_EQ(plan.cameras[0].batches[0].indexCount, info->indexCount);
}

}  // namespace
}  // namespace fps
