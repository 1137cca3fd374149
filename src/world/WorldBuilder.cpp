/*
 * Turns a parsed LevelWorld into a tree of scene objects under one "World" root. BuildLevelWorld
 * sets up the look and the sun, then hands each piece to a single Builder, which splits compound
 * pieces into simple shapes and passes them to Shape. Shape makes the object, its mesh, tint and
 * optional collider, and hangs it under either the "Nav" or the "Props" branch. The Builder also
 * keeps the running counts and the meshes that equal shapes share. Order matters at the end: the
 * nav surface gets its settings after the pieces and barriers exist, and only then is the "Nav"
 * branch switched on.
 */
#include "world/WorldBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include "kit/Layers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"
#include "world/LampFlicker.h"

namespace fps {

namespace {

// Where a leaf shape goes relative to its piece.
enum class Place { Nav, Props };

// Where Shape puts an object. The values are set as local transforms under Nav or Props, so pieces
// land on their world coordinates only while those branches, the root and its parent add no offset
// of their own. Scale comes last so that most callers can leave it at 1.
struct Pose3 {
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
    Vector3 scale{1, 1, 1};
};

// Keeps only positions and indices for collision. Vertices are copied one for one in the same
// order, which is why the index list can be taken over unchanged.
std::shared_ptr<const TriangleMesh> ToTriangles(const MeshData& m) {
    auto t = std::make_shared<TriangleMesh>();
    t->vertices.reserve(m.vertices.size());
    for (const Vertex& v : m.vertices) t->vertices.push_back(v.position);
    t->indices = m.indices;
    return t;
}

// A boulder: a coarse sphere whose corners are pushed in and out by the seed.
// Corners are moved by their position so faces sharing a corner stay joined.
std::shared_ptr<const MeshData> MakeRock(std::uint32_t seed) {
    // Radius 0.5 makes the ball one unit across, so the piece's size can be applied later as the
    // object's scale.
    const MeshData ball = MakeSphere(0.5f, 7, 5);
    auto hash = [seed](Vector3 p) {
        // Rounds to thousandths, so copies of a corner that differ by a tiny float error still
        // hash alike and get the same push; 0.25 becomes 250.
        const auto q = [](float v) { return static_cast<std::int32_t>(std::lround(v * 1000.0f)); };
        std::uint32_t h = seed * 0x9E3779B1u;
        for (std::int32_t c : {q(p.x), q(p.y), q(p.z)}) {
            h ^= static_cast<std::uint32_t>(c) + 0x7F4A7C15u + (h << 6) + (h >> 2);
        }
        RandomGenerator r(h);
        // A corner at radius 0.5 ends up 0.39 to 0.56 from the centre, so a boulder can bulge
        // slightly past the box of its size.
        return r.Range(0.78f, 1.12f);
    };
    auto rock = std::make_shared<MeshData>();
    // Every triangle gets three vertices of its own rather than shared ones, because each face
    // carries its own flat normal.
    for (std::size_t i = 0; i + 2 < ball.indices.size(); i += 3) {
        Vector3 p[3];
        for (int k = 0; k < 3; ++k) {
            const Vector3 v = ball.vertices[ball.indices[i + static_cast<std::size_t>(k)]].position;
            p[k] = v * hash(v);
            // Flatten the underside so it sits on the ground.
            if (p[k].y < -0.3f) p[k].y = -0.3f;
        }
        // The normal is taken after the corners have moved and been flattened, so it fits the
        // final face. A unit normal has squared length 1; a result under 0.5 means the triangle
        // has no usable direction, and it is left out.
        const Vector3 n = Vector3::Cross(p[1] - p[0], p[2] - p[0]).normalized();
        if (n.sqrMagnitude() < 0.5f) continue;
        for (int k = 0; k < 3; ++k) {
            Vertex v;
            v.position = p[k];
            v.normal = n;
            rock->indices.push_back(static_cast<std::uint32_t>(rock->vertices.size()));
            rock->vertices.push_back(v);
        }
    }
    return rock;
}

// A street lamp's light: bright enough to read a pool of light on night
// ground under the ambient, gone before the next lamp's pool.
constexpr float kLampIntensity = 1.6f;
// The least range a lamp gets, in metres. Tall posts get 1.6 times their height instead: a 5 m
// post keeps 10, an 8 m post gets 12.8.
constexpr float kLampRange = 10.0f;

// Builds all pieces of one world. Use the same instance for the whole world, since the mesh caches
// and the counts live in it.
class Builder {
public:
    Builder(Transform* nav, Transform* props) : nav_(nav), props_(props) {}

    // Counts what Shape and Barrier create; the root, Look, Sun, Nav and Props objects are not
    // included.
    int objects = 0;
    int colliders = 0;

    // Expands one piece into shapes. `index` is the piece's place in the world's list; it keeps
    // object names distinct ("box0", "box1") and seeds the flicker of lamps.
    void Piece(const WorldPiece& p, int index) {
        const Quaternion R = Quaternion::Euler(p.euler);
        const std::string name = std::string(ToString(p.kind)) + std::to_string(index);
        const Vector3 s = p.size;
        const Material& m = p.material;
        // Takes an offset in the piece's own axes to world space. `position` is the foot of the
        // piece, so a tilted piece pivots there, and shapes centred on their middle need half
        // their height added: a box 2 m tall is centred at local y = 1.
        auto at = [&](Vector3 local) { return p.position + R * local; };
        const Place place = p.nav ? Place::Nav : Place::Props;
        switch (p.kind) {
            case PieceKind::Box:
                Shape(name, MeshDesc::Box(s), {at({0, s.y * 0.5f, 0}), R}, m, p.collide, place, true);
                break;
            case PieceKind::Ramp:
                Shape(name, MeshDesc::Wedge(s), {at({0, s.y * 0.5f, 0}), R}, m, p.collide, place, false);
                break;
            case PieceKind::Cylinder:
                Shape(name, MeshDesc::Cylinder(s.x * 0.5f, s.y, 16), {at({0, s.y * 0.5f, 0}), R}, m, p.collide, place,
                      false);
                break;
            case PieceKind::Sphere:
                // One ball of diameter 1 stretched by the transform: this gives the ellipsoid for
                // unequal sizes and lets spheres of different sizes share one collision mesh.
                Shape(name, MeshDesc::Sphere(0.5f, 14, 9), {at({0, s.y * 0.5f, 0}), R, s}, m, p.collide, place, false);
                break;
            case PieceKind::Terrain: Terrain(p, name, place); break;
            case PieceKind::Building: Building(p, name, R, place); break;
            case PieceKind::Wall: Wall(p, name, place); break;
            case PieceKind::CrateStack: Crates(p, name, R, place); break;
            case PieceKind::Tree: {
                // The canopy starts at 80% of the trunk's height so that the two overlap without a
                // gap. For a 10 m tree the trunk is 4.5 m and the canopy runs from 3.6 to 10 m.
                const float trunkH = s.y * 0.45f;
                const float trunkD = std::max(0.2f, s.x * 0.09f);
                Material bark;
                FindWorldMaterial("bark", bark);
                Shape(name + ".trunk", MeshDesc::Cylinder(trunkD * 0.5f, trunkH, 7), {at({0, trunkH * 0.5f, 0}), R},
                      bark, p.collide, place, false);
                // The canopy is out of reach: it stops bullets and sight, but
                // agents never walk under or onto it, so it stays out of the bake.
                const float canopyH = s.y - trunkH * 0.8f;
                Shape(name + ".canopy", MeshDesc::Sphere(0.5f, 8, 5),
                      {at({0, trunkH * 0.8f + canopyH * 0.5f, 0}), R, {s.x, canopyH, s.z}}, m, p.collide, Place::Props,
                      false);
                break;
            }
            case PieceKind::Rock: {
                // Rocks with the same seed share one mesh and differ only in scale. The seed is
                // widened to 64 bits before adding 1, so the largest seed does not wrap round to
                // 0.
                auto key = std::uint64_t{p.seed} + 1;
                auto& mesh = rocks_[key];
                if (!mesh) mesh = MakeRock(p.seed);
                // The 0.3 matches the level at which MakeRock cuts off the underside (-0.3 of the
                // height), which puts the flat bottom at the piece's base. Change both together.
                Shape(name, MeshDesc::Custom(mesh), {at({0, s.y * 0.3f, 0}), R, s}, m, p.collide, place, false);
                break;
            }
            case PieceKind::Wreck: Wreck(p, name, R, place); break;
            case PieceKind::Fence: Fence(p, name, R, place); break;
            case PieceKind::Lamp: {
                Shape(name + ".post", MeshDesc::Cylinder(std::max(0.05f, s.x * 0.25f), s.y, 6),
                      {at({0, s.y * 0.5f, 0}), R}, m, p.collide, place, false);
                Material glow;
                FindWorldMaterial("lamp", glow);
                // The head has no collider, so it goes under Props. Its pointer is kept because
                // the light and the flicker are attached to it.
                GameObject* head = Shape(name + ".head", MeshDesc::Box({0.5f, 0.18f, 0.35f}),
                                         {at({0, s.y + 0.05f, 0.1f}), R}, glow, false, Place::Props, false);
                head->GetComponent<MeshRenderer>()->castShadows = false;
                // The head lights the ground and walls round the post, in the glow's own hue.
                auto* light = head->AddComponent<Light>();
                light->type = LightType::Point;
                // Dividing by the strongest channel keeps the hue and leaves brightness to
                // kLampIntensity: an emissive of (2, 1, 0.5) gives (1, 0.5, 0.25). The small floor
                // prevents a division by zero for a black glow.
                const float peak = std::max({glow.emissive.r, glow.emissive.g, glow.emissive.b, 1e-3f});
                light->color = Color(glow.emissive.r / peak, glow.emissive.g / peak, glow.emissive.b / peak, 1);
                light->intensity = kLampIntensity;
                light->range = std::max(kLampRange, s.y * 1.6f);
                light->shadows = LightShadows::None;
                if (p.flicker) {
                    auto* flicker = head->AddComponent<LampFlicker>();
                    // Each lamp gets its own seed, so lamps need not stutter in step. The odd
                    // multiplier keeps seeds of different indices different even when the product
                    // wraps.
                    flicker->setSeed(static_cast<std::uint32_t>(index) * 2654435761u + 17u);
                }
                break;
            }
            case PieceKind::Tower: Tower(p, name, R, place); break;
        }
    }

    // An invisible wall: a collider with no renderer.
    void Barrier(const std::string& name, Vector3 centre, Vector3 size) {
        // `centre` is the middle of the box, not its base as in WorldPiece. The object sits under
        // Nav on the same layer as the pieces.
        GameObject* go = GameObject::Create(name, nav_);
        go->setLayer(kLayerDefault);
        go->transform()->setLocalPosition(centre);
        auto* box = go->AddComponent<BoxCollider>();
        box->setSize(size);
        ++colliders;
        ++objects;
    }

private:
    // Creates one object from a mesh description and returns it so that the caller can adjust its
    // components. Pass `boxCollider` only for an unscaled box description, whose size then becomes
    // the collider; other solid shapes collide with their own triangles.
    GameObject* Shape(const std::string& name, const MeshDesc& desc, const Pose3& pose, const Material& material,
                      bool collide, Place place, bool boxCollider) {
        // Only solid shapes go under Nav; a piece marked for the nav bake but without collision
        // lands in Props.
        GameObject* go = GameObject::Create(name, (collide && place == Place::Nav) ? nav_ : props_);
        go->setLayer(kLayerDefault);
        Transform* t = go->transform();
        t->setLocalPosition(pose.position);
        t->setLocalRotation(pose.rotation);
        t->setLocalScale(pose.scale);
        // Level geometry stands on the ground: a soft contact shadow at its foot.
        MeshDesc shaded = desc;
        // Custom meshes, here rocks and terrain, go without it. The flag is set on a copy, so the
        // collision lookup below still uses the plain description.
        shaded.groundShade = desc.shape != MeshShape::Custom;
        go->AddComponent<MeshFilter>(shaded);
        // One material per pattern; the colour travels as the tint so that
        // recoloured pieces still share materials (and draw calls).
        Material shared = material;
        // Alpha stays in the material while the tint's alpha is 1, so it is not carried twice. A
        // colour of (0.8, 0.2, 0.1, 0.5) becomes material (1, 1, 1, 0.5) and tint (0.8, 0.2, 0.1,
        // 1).
        shared.color = Color(1, 1, 1, material.color.a);
        auto* r = go->AddComponent<MeshRenderer>(shared);
        r->tint = Color(material.color.r, material.color.g, material.color.b, 1);
        if (collide) {
            if (boxCollider) {
                go->AddComponent<BoxCollider>()->setSize(desc.size);
            } else {
                // The triangles are built the first time a shape is needed and reused for equal
                // descriptions. Scale is not part of the key; it comes from the object's
                // transform.
                auto& tri = triangles_[desc];
                if (!tri) tri = ToTriangles(desc.Build());
                go->AddComponent<MeshCollider>()->setMesh(tri);
            }
            ++colliders;
        }
        ++objects;
        return go;
    }

    // Adds a box given in the piece's own axes. `localRot` turns the box about its own centre
    // first, then the piece's rotation applies.
    void Box(const std::string& name, const WorldPiece& p, const Quaternion& R, Vector3 localCentre, Vector3 size,
             const Material& m, Place place, Quaternion localRot = Quaternion::identity) {
        Shape(name, MeshDesc::Box(size), {p.position + R * localCentre, R * localRot}, m, p.collide, place, true);
    }

    void Terrain(const WorldPiece& p, const std::string& name, Place place) {
        const int cx = TerrainCells(p.size.x, p.cellSize);
        const int cz = TerrainCells(p.size.z, p.cellSize);
        const Quaternion R = Quaternion::Euler(p.euler);
        auto mesh = std::make_shared<MeshData>(MakeTerrain(
            [&](float x, float z) {
                // The mesh is sampled in local coordinates but TerrainHeight wants a world point,
                // so each sample is converted first. This holds only because terrain turns about Y
                // alone; a tilt would shift x and z. The height returned is above the piece's
                // base, as the mesh needs.
                const Vector3 w = p.position + R * Vector3(x, 0, z);
                return TerrainHeight(p, w.x, w.z);
            },
            p.size.x, p.size.z, cx, cz));
        GameObject* go =
            Shape(name, MeshDesc::Custom(mesh), {p.position, R}, p.material, p.collide, place, false);
        // A terrain with amplitude 0 is a flat sheet and casts no shadow.
        go->GetComponent<MeshRenderer>()->castShadows = p.amplitude > 0;
    }

    void Building(const WorldPiece& p, const std::string& name, const Quaternion& R, Place place) {
        const Vector3 s = p.size;
        const float t = p.thickness;
        // Each wall runs along an axis u from -L/2 to L/2; doors cut gaps.
        struct Side {
            float length;  // along the wall
            Vector3 centre;
            bool alongX;
        };
        // The order must match DoorOpening::side. Front and back run the full width and the side
        // walls fit between them, so corners do not overlap: with a 10 by 8 m building and 0.3 m
        // walls, the sides are 7.4 m long.
        const Side sides[4] = {
            {s.x, {0, 0, -0.5f * s.z + 0.5f * t}, true},
            {s.z - 2 * t, {0.5f * s.x - 0.5f * t, 0, 0}, false},
            {s.x, {0, 0, 0.5f * s.z - 0.5f * t}, true},
            {s.z - 2 * t, {-0.5f * s.x + 0.5f * t, 0, 0}, false},
        };
        for (int k = 0; k < 4; ++k) {
            const Side& side = sides[k];
            std::vector<DoorOpening> doors;
            for (const DoorOpening& d : p.doors) {
                if (d.side == k) doors.push_back(d);
            }
            // The sweep below moves one way along the wall, so openings must come in order of
            // offset; a door further back would be clipped away by `from`.
            std::sort(doors.begin(), doors.end(),
                      [](const DoorOpening& a, const DoorOpening& b) { return a.offset < b.offset; });
            // Everything before `from` is already done, either as wall or as opening.
            float from = -0.5f * side.length;
            int part = 0;
            auto segment = [&](float a, float b, float y0, float y1) {
                // Drops slivers under 2 cm as well as empty or negative spans, such as the wall
                // before a door at the very corner or the lintel of a door as tall as the wall.
                // Skipped parts do not use up a number in the names.
                if (b - a < 0.02f || y1 - y0 < 0.02f) return;
                const float mid = 0.5f * (a + b);
                const Vector3 c = side.centre + (side.alongX ? Vector3(mid, 0, 0) : Vector3(0, 0, mid)) +
                                  Vector3(0, 0.5f * (y0 + y1), 0);
                const Vector3 size = side.alongX ? Vector3(b - a, y1 - y0, t) : Vector3(t, y1 - y0, b - a);
                Box(name + ".wall" + std::to_string(k) + "." + std::to_string(part++), p, R, c, size, p.material, place);
            };
            for (const DoorOpening& d : doors) {
                // Clips the opening to the wall and to the previous door. On a 10 m wall, doors 2
                // m wide at -2 and 3 give solid wall from -5 to -3, -1 to 2 and 4 to 5, with
                // lintels over -3 to -1 and 2 to 4. An opening that is wholly covered or off the
                // wall leaves nothing and is skipped.
                const float a = std::max(from, d.offset - 0.5f * d.width);
                const float b = std::min(0.5f * side.length, d.offset + 0.5f * d.width);
                if (b <= a) continue;
                segment(from, a, 0, s.y);
                segment(a, b, d.height, s.y);  // lintel
                from = b;
            }
            segment(from, 0.5f * side.length, 0, s.y);
        }
        if (p.roof) {
            Material roof;
            FindWorldMaterial("concrete", roof);
            // The slab rests on the wall tops, 0.25 m thick, and sticks out 0.1 m on each side.
            Box(name + ".roof", p, R, {0, s.y + 0.125f, 0}, {s.x + 0.2f, 0.25f, s.z + 0.2f}, roof, place);
            // A low parapet keeps the roof's edge readable.
            const float ph = 0.5f;
            // Stands on top of the slab, with its outer face flush with the slab's overhang.
            Box(name + ".parapet0", p, R, {0, s.y + 0.25f + ph * 0.5f, -0.5f * s.z}, {s.x + 0.2f, ph, 0.2f}, roof, place);
            Box(name + ".parapet1", p, R, {0, s.y + 0.25f + ph * 0.5f, 0.5f * s.z}, {s.x + 0.2f, ph, 0.2f}, roof, place);
        }
    }

    // Makes one box per pair of neighbouring points. These are world points, so the piece's
    // `position` and `euler` play no part here.
    void Wall(const WorldPiece& p, const std::string& name, Place place) {
        for (std::size_t i = 0; i + 1 < p.points.size(); ++i) {
            const Vector3 a = p.points[i], b = p.points[i + 1];
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float len = std::sqrt(dx * dx + dz * dz);
            // The angle is measured from +Z towards +X because the box's length lies along its
            // local Z; a run straight along +X gives 90 degrees. For two equal points it is 0, and
            // the box becomes a square post as wide as the wall is thick.
            const float yaw = std::atan2(dx, dz) * Mathf::Rad2Deg;
            // The box stays level on sloping runs: it starts at the lower point and grows by the
            // difference, so it still stands size.y above the higher one. With bases at 0 and 1
            // and a 3 m wall, it spans 0 to 4.
            const float base = std::min(a.y, b.y);
            const float h = p.size.y + std::fabs(a.y - b.y);
            const Vector3 centre((a.x + b.x) * 0.5f, base + h * 0.5f, (a.z + b.z) * 0.5f);
            // Overlap by the thickness so corners close.
            const Vector3 size(p.size.z, h, len + p.size.z);
            Shape(name + "." + std::to_string(i), MeshDesc::Box(size), {centre, Quaternion::Euler(0, yaw, 0)},
                  p.material, p.collide, place, true);
        }
    }

    void Crates(const WorldPiece& p, const std::string& name, const Quaternion& R, Place place) {
        // The stack depends only on the piece, so the same seed gives the same stack. Each crate
        // draws its turn and then its shade; adding or reordering draws changes the look of
        // existing levels.
        RandomGenerator rng(p.seed + 1);
        const Vector3 c = p.size;
        int left = p.count;
        int grid = std::max(1, static_cast<int>(std::ceil(std::sqrt(p.count / 1.6f))));
        int layer = 0;
        // Each layer is a square one crate narrower than the one below, centred on it.
        while (left > 0 && grid > 0) {
            for (int gz = 0; gz < grid && left > 0; ++gz) {
                for (int gx = 0; gx < grid && left > 0; ++gx) {
                    // Centres the layer on the piece: three crates a side sit at -1, 0 and 1
                    // steps, two at -0.5 and 0.5. A step is 4% more than the crate, which leaves a
                    // small gap.
                    const Vector3 local((static_cast<float>(gx) - 0.5f * (grid - 1)) * c.x * 1.04f,
                                        (static_cast<float>(layer) + 0.5f) * c.y,
                                        (static_cast<float>(gz) - 0.5f * (grid - 1)) * c.z * 1.04f);
                    const Quaternion jitter = Quaternion::Euler(0, rng.Range(-8.0f, 8.0f), 0);
                    Material m = p.material;
                    // Shades a copy, so the changes do not build up from crate to crate. Shape
                    // moves the colour into the tint, so the crates can still share a material.
                    const float shade = rng.Range(0.85f, 1.1f);
                    m.color = Color(m.color.r * shade, m.color.g * shade, m.color.b * shade, m.color.a);
                    Box(name + "." + std::to_string(p.count - left), p, R, local, c, m, place, jitter);
                    --left;
                }
            }
            --grid;
            ++layer;
        }
    }

    void Wreck(const WorldPiece& p, const std::string& name, const Quaternion& R, Place place) {
        const Vector3 s = p.size;
        // The wheel radius also sets the height of the car's underside. At 1.5 m tall it is 0.375,
        // the body spans 0.375 to 0.975 and the cabin starts there.
        const float wheelR = std::min(0.38f, s.y * 0.25f);
        Box(name + ".body", p, R, {0, wheelR + s.y * 0.2f, 0}, {s.x, s.y * 0.4f, s.z}, p.material, place);
        Material dark;
        FindWorldMaterial("metal", dark);
        dark.color = Color(0.22f, 0.21f, 0.2f, 1);
        Box(name + ".cabin", p, R, {0, wheelR + s.y * 0.4f + s.y * 0.2f, -s.z * 0.05f},
            {s.x * 0.88f, s.y * 0.4f, s.z * 0.5f}, dark, place, Quaternion::Euler(0, 0, 3));
        // Wheels: only seen, never in the way.
        Material tyre = dark;
        tyre.color = Color(0.08f, 0.08f, 0.08f, 1);
        for (int w = 0; w < 4; ++w) {
            // Bit 0 of `w` picks the side and bit 1 the end, so 0 to 3 cover the four corners.
            const float x = (w & 1 ? 0.5f : -0.5f) * (s.x - 0.2f);
            const float z = (w & 2 ? 0.32f : -0.32f) * s.z;
            // The quarter turn about Z lays the cylinder's upright axis along the car's width, as
            // an axle.
            Shape(name + ".wheel" + std::to_string(w), MeshDesc::Cylinder(wheelR, 0.25f, 8),
                  {p.position + R * Vector3(x, wheelR, z), R * Quaternion::Euler(0, 0, 90)}, tyre, false, Place::Props,
                  false);
        }
    }

    void Fence(const WorldPiece& p, const std::string& name, const Quaternion& R, Place place) {
        const Vector3 s = p.size;
        // Spaces posts at most 2.5 m apart with one at each end: 10 m gives 5 posts, 11 m gives 6
        // at 2.2 m. The minimum of two also keeps the division by `posts - 1` valid.
        const int posts = std::max(2, static_cast<int>(std::ceil(s.x / 2.5f)) + 1);
        for (int i = 0; i < posts; ++i) {
            const float x = -0.5f * s.x + s.x * static_cast<float>(i) / static_cast<float>(posts - 1);
            Box(name + ".post" + std::to_string(i), p, R, {x, s.y * 0.5f, 0}, {0.12f, s.y, 0.12f}, p.material, place);
        }
        const float rail = std::max(0.04f, s.z * 0.5f);
        Box(name + ".rail0", p, R, {0, s.y * 0.4f, 0}, {s.x, 0.1f, rail}, p.material, place);
        Box(name + ".rail1", p, R, {0, s.y * 0.9f, 0}, {s.x, 0.1f, rail}, p.material, place);
    }

    void Tower(const WorldPiece& p, const std::string& name, const Quaternion& R, Place place) {
        const Vector3 s = p.size;
        const float leg = 0.3f;
        for (int i = 0; i < 4; ++i) {
            // Pulled in by half a leg so the outer faces line up with the deck's edge: on a 4 m
            // deck the centres are at 1.85.
            const float x = (i & 1 ? 0.5f : -0.5f) * (s.x - leg);
            const float z = (i & 2 ? 0.5f : -0.5f) * (s.z - leg);
            Box(name + ".leg" + std::to_string(i), p, R, {x, s.y * 0.5f, z}, {leg, s.y, leg}, p.material, place);
        }
        // Hangs below s.y by its full thickness, so the walking surface is exactly at the piece's
        // height.
        Box(name + ".deck", p, R, {0, s.y - 0.15f, 0}, {s.x, 0.3f, s.z}, p.material, place);
        const float rh = 0.9f, rt = 0.1f;  // waist high, so the view from the deck stays open
        const float y = s.y + rh * 0.5f;
        Box(name + ".rail0", p, R, {0, y, -0.5f * s.z + rt * 0.5f}, {s.x, rh, rt}, p.material, place);
        Box(name + ".rail1", p, R, {0, y, 0.5f * s.z - rt * 0.5f}, {s.x, rh, rt}, p.material, place);
        // Shortened by both rail thicknesses to fit between the front and back rails without
        // overlapping them.
        Box(name + ".rail2", p, R, {-0.5f * s.x + rt * 0.5f, y, 0}, {rt, rh, s.z - 2 * rt}, p.material, place);
        Box(name + ".rail3", p, R, {0.5f * s.x - rt * 0.5f, y, 0}, {rt, rh, s.z - 2 * rt}, p.material, place);
    }

    // Parent of the solid pieces meant for the nav bake and of the barriers; everything else goes
    // under `props_`.
    Transform* nav_;
    Transform* props_;
    std::unordered_map<MeshDesc, std::shared_ptr<const TriangleMesh>, MeshDescHash> triangles_;
    std::unordered_map<std::uint64_t, std::shared_ptr<const MeshData>> rocks_;
};

}  // namespace

// Builds the whole world under `parent` and returns pointers to its main parts with the counts. A
// world without pieces still gets its look, sun and nav surface, plus the barriers if the bounds
// ask for them.
BuiltWorld BuildLevelWorld(const LevelWorld& world, Transform* parent, const WorldBuildOptions& options) {
    BuiltWorld out;
    GameObject* root = GameObject::Create("World", parent);
    out.root = root;

    const Environment& env = world.look.environment;
    GameObject* lookGo = GameObject::Create("Look", root->transform());
    auto* environment = lookGo->AddComponent<RenderEnvironment>();
    environment->ambient = env.ambient;
    environment->fog = env.fog;
    environment->sky = env.sky;
    environment->shadowDistance = env.shadows.distance;
    out.environment = environment;

    GameObject* sunGo = GameObject::Create("Sun", root->transform());
    // A direction too short to normalise falls back to straight down.
    const Vector3 dir = env.sun.direction.sqrMagnitude() > 1e-6f ? env.sun.direction.normalized() : Vector3::down;
    // The up vector must not run parallel to the view direction, or the rotation is undefined.
    // Within about 8 degrees of vertical, forward takes its place.
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::forward : Vector3::up;
    sunGo->transform()->setLocalRotation(Quaternion::LookRotation(dir, up));
    auto* sun = sunGo->AddComponent<Light>();
    sun->color = env.sun.color;
    sun->intensity = env.sun.intensity;
    sun->shadowStrength = env.shadows.strength;
    out.sun = sun;

    GameObject* navGo = GameObject::Create("Nav", root->transform());
    // Held inactive while it fills, so that the surface sees its settings
    // and every piece before its first enable bakes.
    navGo->SetActive(false);
    GameObject* propsGo = GameObject::Create("Props", root->transform());
    Builder b(navGo->transform(), propsGo->transform());
    for (std::size_t i = 0; i < world.pieces.size(); ++i) b.Piece(world.pieces[i], static_cast<int>(i));

    if (world.bounds.walls) {
        const LevelBounds& bb = world.bounds;
        const float h = bb.max.y - bb.min.y;
        const float y = 0.5f * (bb.min.y + bb.max.y);
        const float w = bb.max.x - bb.min.x, d = bb.max.z - bb.min.z;
        const float t = 1.0f;
        // The walls stand just outside the playable area with their inner faces on its limits: a
        // minimum of -100 gives a wall from -101 to -100. The two Z walls are longer by a
        // thickness at each end, which closes the corners.
        b.Barrier("Bound-Z", {0.5f * (bb.min.x + bb.max.x), y, bb.min.z - 0.5f * t}, {w + 2 * t, h, t});
        b.Barrier("Bound+Z", {0.5f * (bb.min.x + bb.max.x), y, bb.max.z + 0.5f * t}, {w + 2 * t, h, t});
        b.Barrier("Bound-X", {bb.min.x - 0.5f * t, y, 0.5f * (bb.min.z + bb.max.z)}, {t, h, d});
        b.Barrier("Bound+X", {bb.max.x + 0.5f * t, y, 0.5f * (bb.min.z + bb.max.z)}, {t, h, d});
    }
    // Read only after the barriers, since they count too.
    out.objectCount = b.objects;
    out.colliderCount = b.colliders;

    auto* surface = navGo->AddComponent<NavMeshSurface>();
    surface->settings = world.nav.build;
    // Must include the layer that Shape and Barrier assign; a piece on another layer would fall
    // outside this mask.
    surface->layerMask = LayerBit(kLayerDefault);
    surface->cacheFile = options.navCacheFile;
    out.surface = surface;
    // Anything the first bake should take into account has to be in place before this call.
    navGo->SetActive(true);
    return out;
}

}  // namespace fps
