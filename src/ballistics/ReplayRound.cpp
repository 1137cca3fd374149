#include "ballistics/ReplayRound.h"

#include <cmath>
#include <vector>

#include "kit/Layers.h"
#include "platform/math/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/MeshDesc.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace fps {

namespace replay_round {
namespace {

constexpr int kSides = 16;

void Paint(Vertex& v, Color c) {
    v.color[0] = static_cast<uint8_t>(Mathf::Clamp01(c.r) * 255.0f);
    v.color[1] = static_cast<uint8_t>(Mathf::Clamp01(c.g) * 255.0f);
    v.color[2] = static_cast<uint8_t>(Mathf::Clamp01(c.b) * 255.0f);
}

// A lathe about Y turned to lie along +Z (its +Y end forward).
std::shared_ptr<MeshData> AlongZ(const MeshData& aboutY) {
    auto m = std::make_shared<MeshData>();
    AppendTransformed(*m, aboutY, Matrix4x4::Rotate(Quaternion::Euler(90, 0, 0)));
    return m;
}

}  // namespace

std::shared_ptr<const MeshData> RoundMesh() {
    static const std::shared_ptr<const MeshData> mesh = [] {
        const float h = kLength * 0.5f, r = kRadius;
        // (radius, y) from the base to the nose: boat tail, body with the
        // cannelure, then the ogive closing on a point.
        const std::vector<Vector2> profile = {
            {0, -h},           {r * 0.72f, -h},   {r, -h + 0.008f}, {r, -0.004f},   {r * 0.93f, -0.003f},
            {r * 0.93f, 0.0f}, {r, 0.001f},       {r, 0.006f},      {r * 0.93f, 0.013f}, {r * 0.76f, 0.020f},
            {r * 0.5f, 0.026f}, {r * 0.22f, 0.031f}, {0, h}};
        MeshData lathe = MakeLathe(profile, kSides);
        // Colours per face: copper, the base darker, the cannelure dark, four
        // rifling marks along the body (they show the spin), the nose bright.
        const Color copper(0.86f, 0.52f, 0.30f), dark(0.42f, 0.22f, 0.12f), nose(0.97f, 0.70f, 0.45f),
            base(0.55f, 0.36f, 0.22f);
        for (std::size_t t = 0; t + 2 < lathe.indices.size(); t += 3) {
            Vertex* v[3] = {&lathe.vertices[lathe.indices[t]], &lathe.vertices[lathe.indices[t + 1]],
                            &lathe.vertices[lathe.indices[t + 2]]};
            const Vector3 c = (v[0]->position + v[1]->position + v[2]->position) / 3.0f;
            const float turn = std::atan2(c.z, c.x) / (2.0f * Mathf::PI) + 0.5f;  // 0..1 around
            const int sector = static_cast<int>(turn * kSides) % kSides;
            Color paint = copper;
            if (c.y < -h + 0.0005f) paint = base;
            else if (c.y > -0.0035f && c.y < 0.0005f) paint = dark;
            else if (c.y > 0.009f) paint = nose;
            else if (sector % 4 == 0) paint = dark;
            for (Vertex* x : v) Paint(*x, paint);
        }
        return std::shared_ptr<const MeshData>(AlongZ(lathe));
    }();
    return mesh;
}

std::shared_ptr<const MeshData> TaperMesh(float radius, float length) {
    // Wide end forward (+Y before the turn to +Z), pointing back.
    const MeshData lathe = MakeLathe({{0, -length}, {radius, 0}, {0, 0}}, 10);
    return AlongZ(lathe);
}

}  // namespace replay_round

void ReplayRoundMotion::OnEnable() {
    m_spin = 0;
    m_clock = 0;
}

void ReplayRoundMotion::Update() {
    const float dt = Time::unscaledDeltaTime();
    m_clock += dt;
    m_spin = std::fmod(m_spin + spinTurnsPerSecond * 360.0f * dt, 360.0f);
    if (Transform* r = round.get()) r->setLocalRotation(Quaternion::Euler(0, 0, m_spin));
    if (Transform* w = wake.get()) {
        // Two unrelated frequencies: a flicker that never settles into a beat.
        const float wobble = std::sin(m_clock * 37.0f) * 0.6f + std::sin(m_clock * 61.0f + 1.3f) * 0.4f;
        const float width = 1.0f + shimmer * wobble;
        const float length = 1.0f - shimmer * 0.5f * wobble;
        w->setLocalScale({width, width, length});
        w->setLocalRotation(Quaternion::Euler(0, 0, -m_spin * 0.5f));
    }
}

GameObject* BuildReplayRound(Transform* parent) {
    using namespace replay_round;
    GameObject* bullet = GameObject::Create("BulletTimeBullet", parent);
    // Drawn by every camera, whatever the weapon it flies from is drawn by.
    const int layer = kLayerDefault;
    bullet->setLayer(layer);
    auto piece = [&](const char* name, std::shared_ptr<const MeshData> mesh, const Material& m, Vector3 at) {
        GameObject* go = GameObject::Create(name, bullet->transform());
        go->setLayer(layer);
        go->transform()->setLocalPosition(at);
        go->AddComponent<MeshFilter>(MeshDesc::Custom(std::move(mesh)));
        go->AddComponent<MeshRenderer>(m)->castShadows = false;
        return go;
    };
    Material jacket;
    jacket.emissive = Color(0.22f, 0.12f, 0.05f, 1);  // reads against a dusk sky
    jacket.receiveShadows = false;
    GameObject* round = piece("Round", RoundMesh(), jacket, {});
    Material hot;
    hot.color = Color(0.6f, 0.35f, 0.15f, 1);
    hot.emissive = Color(1.0f, 0.55f, 0.2f, 1);
    hot.receiveShadows = false;
    const float base = -kLength * 0.5f;
    GameObject* wake = piece("Wake", TaperMesh(kRadius * 0.7f, kWakeLength), hot, {0, 0, base});
    // The trail runs back past a camera riding behind the round: hair-thin,
    // so close up it is a streak, not a rod.
    Material glow;
    glow.color = Color(0.5f, 0.5f, 0.48f, 1);
    glow.emissive = Color(0.55f, 0.52f, 0.45f, 1);
    glow.receiveShadows = false;
    piece("Trail", TaperMesh(kRadius * 0.12f, kTrailLength), glow, {0, 0, base - kWakeLength * 0.5f});
    auto* motion = bullet->AddComponent<ReplayRoundMotion>();
    motion->round = round->transform();
    motion->wake = wake->transform();
    bullet->SetActive(false);
    return bullet;
}

}  // namespace fps
