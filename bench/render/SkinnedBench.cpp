// The windowed frame with 10 and 30 characters in view at 1280 x 720, as
// procedural mannequins (CharacterModel) and as skinned models (SkinnedModel,
// GPU skinning), in one run: median and 99th percentile of the frame, draw
// calls. The skinned character is content/models/characters/soldier.glb when
// it loads, else a stand-in built here with the same skeleton, about 3,000
// triangles and a walk clip. Under Mesa's software renderer:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench/render/bench_render --benchmark_filter=Characters

#include "BenchWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/GlesRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedModel.h"
#include "platform/render/Window.h"
#include "platform/ui/Screen.h"

namespace fps {
namespace {

// A capsule-limbed character on the characters' skeleton: every limb's
// vertices ride its joint, and "walk" swings the legs and arms.
std::shared_ptr<const ModelAsset> StandInCharacter() {
    // One row of the skeleton table. A parent is an index into the same table, -1 for the root,
    // and must come before its children because the loop below reads the parent's node and
    // position while adding the child.
    struct Bone {
        const char* name;
        int parent;
        Vector3 at;       // relative to the parent
        float length;     // of the limb hanging down (-Y) or rising (+Y) from it
        float radius;
    };
    // Offsets add up along the chain: Foot.L sits at 0.95 - 0.45 - 0.43 = 0.07, and its limb of
    // -0.07 brings the centre line down to the ground at 0.
    const Bone bones[] = {
        {"Hips", -1, {0, 0.95f, 0}, 0.2f, 0.16f},       {"Spine", 0, {0, 0.1f, 0}, 0.3f, 0.16f},
        {"Chest", 1, {0, 0.3f, 0}, 0.25f, 0.18f},       {"Neck", 2, {0, 0.25f, 0}, 0.08f, 0.06f},
        {"Head", 3, {0, 0.08f, 0}, 0.22f, 0.11f},       {"Shoulder.L", 2, {-0.12f, 0.2f, 0}, 0.08f, 0.06f},
        {"UpperArm.L", 5, {-0.08f, 0, 0}, -0.3f, 0.055f}, {"LowerArm.L", 6, {0, -0.3f, 0}, -0.28f, 0.05f},
        {"Hand.L", 7, {0, -0.28f, 0}, -0.08f, 0.045f},  {"Shoulder.R", 2, {0.12f, 0.2f, 0}, 0.08f, 0.06f},
        {"UpperArm.R", 9, {0.08f, 0, 0}, -0.3f, 0.055f}, {"LowerArm.R", 10, {0, -0.3f, 0}, -0.28f, 0.05f},
        {"Hand.R", 11, {0, -0.28f, 0}, -0.08f, 0.045f}, {"UpperLeg.L", 0, {-0.1f, 0, 0}, -0.45f, 0.075f},
        {"LowerLeg.L", 13, {0, -0.45f, 0}, -0.43f, 0.06f}, {"Foot.L", 14, {0, -0.43f, 0}, -0.07f, 0.05f},
        {"UpperLeg.R", 0, {0.1f, 0, 0}, -0.45f, 0.075f}, {"LowerLeg.R", 16, {0, -0.45f, 0}, -0.43f, 0.06f},
        {"Foot.R", 17, {0, -0.43f, 0}, -0.07f, 0.05f},
    };
    auto model = std::make_shared<ModelAsset>();
    model->source = "stand-in character";
    auto mesh = std::make_shared<MeshData>();
    ModelSkin skin;
    std::vector<Vector3> world;
    for (size_t i = 0; i < std::size(bones); ++i) {
        const Bone& b = bones[i];
        ModelNode node;
        node.name = b.name;
        node.parent = b.parent;
        node.translation = b.at;
        // The child's index is recorded before the child is pushed; it holds because nodes are
        // added in table order, so row i becomes node i.
        if (b.parent >= 0) model->nodes[static_cast<size_t>(b.parent)].children.push_back(static_cast<int>(i));
        model->nodes.push_back(node);
        // No joint is rotated in the bind pose, so adding the offsets is enough to get its
        // position in model space.
        world.push_back(b.parent >= 0 ? world[static_cast<size_t>(b.parent)] + b.at : b.at);
        skin.joints.push_back(static_cast<int>(i));
        // The inverse of a pure translation is the opposite translation. Entry i belongs to joint
        // i, so both lists must grow together.
        skin.inverseBind.push_back(Matrix4x4::Translate(-world.back()));
        // ~160 triangles a limb: 19 limbs make a character of about 3,000.
        MeshData limb = MakeCapsule(b.radius, std::fabs(b.length) + 2 * b.radius, 16, 2,
                                    Color32(static_cast<uint8_t>(90 + 8 * i), 110, 70, 255));
        const size_t first = mesh->vertices.size();
        // The capsule is centred halfway along the limb, and the sign of the length picks the
        // direction: UpperLeg.L starts at 0.95 and is centred at 0.725.
        AppendTransformed(*mesh, limb, Matrix4x4::Translate(world.back() + Vector3(0, b.length * 0.5f, 0)));
        SkinWeights w;
        w.joints[0] = static_cast<uint8_t>(i);
        // Resizing gives only the vertices just appended this joint's weights and keeps those of
        // earlier limbs, so it has to run once after each append.
        mesh->skin.resize(mesh->vertices.size(), w);
        (void)first;
    }
    // Added after the joints so that their node indices still match the table. Mesh 0 and skin 0
    // are the entries pushed further down.
    ModelNode body;
    body.name = "Body";
    body.mesh = 0;
    body.skin = 0;
    model->nodes.push_back(body);
    for (size_t i = 0; i < model->nodes.size(); ++i)
        if (model->nodes[i].parent < 0) model->order.push_back(static_cast<int>(i));
    // Breadth first, so parents come before their children: Hips is followed later by Spine,
    // UpperLeg.L and UpperLeg.R. The list grows while it is walked, which is why the loop uses an
    // index and rereads the size.
    for (size_t k = 0; k < model->order.size(); ++k)
        for (int c : model->nodes[static_cast<size_t>(model->order[k])].children) model->order.push_back(c);
    model->meshes.push_back({"Body", mesh, {}});
    model->skins.push_back(skin);

    ModelClip walk;
    walk.name = "walk";
    walk.length = 1.0f;
    // The order matters: odd entries are the right side and swing half a cycle apart from the
    // left, and the entries from 4 on, the lower legs, swing half as far.
    const char* swinging[] = {"UpperLeg.L", "UpperLeg.R", "UpperArm.L", "UpperArm.R", "LowerLeg.L", "LowerLeg.R"};
    for (int s = 0; s < 6; ++s) {
        ModelChannel ch;
        ch.node = model->FindNode(swinging[s]);
        ch.path = ChannelPath::Rotation;
        // Nine keys over one second; the last repeats the pose of the first, so the clip can loop
        // without a jump.
        for (int k = 0; k <= 8; ++k) {
            const float t = static_cast<float>(k) / 8.0f;
            // At k = 2, a quarter of the cycle, UpperLeg.L is at 30 degrees, UpperLeg.R at -30 and
            // LowerLeg.L at 15.
            const float angle = 30.0f * std::sin(t * 6.2831853f + (s % 2 ? 3.14159f : 0.0f)) * (s >= 4 ? 0.5f : 1.0f);
            const Quaternion q = Quaternion::Euler(angle, 0, 0);
            ch.times.push_back(t);
            ch.values.emplace_back(q.x, q.y, q.z, q.w);
        }
        walk.channels.push_back(std::move(ch));
    }
    model->clips.push_back(std::move(walk));
    return model;
}

std::shared_ptr<const ModelAsset> BenchCharacter() {
    if (auto shipped = ModelLibrary::Get("characters/soldier.glb")) return shipped;
    static std::shared_ptr<const ModelAsset> standIn = StandInCharacter();
    return standIn;
}

void BuildScene(int characters, bool skinned) {
    BuildBenchView({0, 1.7f, -9}, 6);
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->setPosition({0, -0.5f, 20});
    floor->AddComponent<MeshFilter>(MeshDesc::Box({200, 1, 200}));
    floor->AddComponent<MeshRenderer>(Material{Color32(190, 170, 130, 255)})->castShadows = false;

    // Fetched only for the skinned case, and one asset serves all the characters.
    const std::shared_ptr<const ModelAsset> model = skinned ? BenchCharacter() : nullptr;
    const CharacterFaction factions[3] = {CharacterFaction::Enemy, CharacterFaction::Friend, CharacterFaction::Zombie};
    // Rows of ten, all inside the view.
    for (int c = 0; c < characters; ++c) {
        // Columns run from -7.2 to 7.2, centred on the camera, and 30 characters fill rows at z =
        // 2, 5 and 8.
        const float x = static_cast<float>(c % 10) * 1.6f - 7.2f, z = static_cast<float>(c / 10) * 3.0f + 2.0f;
        GameObject* go = GameObject::Create("Character");
        go->transform()->SetPositionAndRotation({x, 0, z}, Quaternion::Euler(0, static_cast<float>(180 + c * 31), 0));
        if (skinned) {
            auto* m = go->AddComponent<SkinnedModel>(model);
            m->Play("walk", 0.1f * static_cast<float>(c));
        } else {
            go->AddComponent<CharacterModel>(factions[c % 3])->PlayPose(PoseKind::Walk, 1.0f + 0.1f * static_cast<float>(c % 5));
        }
    }
}

// Here p is a fraction from 0 to 1. With 200 samples 0.99 picks index 198, and the clamp keeps p =
// 1 on the last sample. An empty list gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Arguments: characters, then 0 procedural / 1 skinned.
void BM_CharactersFrameGles(benchmark::State& state) {
    const int characters = static_cast<int>(state.range(0));
    const bool skinned = state.range(1) != 0;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlesRenderer> gles;
    if (!OpenBenchWindow(state, window, gles)) return;
    Screen::ResetForTests();
    Screen::SetResolution(1280, 720, false);
    {
        // The engine holds a raw pointer to the renderer, so it lives in this inner scope and is
        // gone before the renderer is reset.
        ManualClock clock;
        Engine engine(&clock);
        RenderSystem& render = engine.Service<RenderSystem>();
        render.SetRenderer(gles.get());
        engine.BeginBuild();
        BuildScene(characters, skinned);
        engine.EndBuild();
        const std::vector<double> frameMs = TimeEngineFrames(state, clock, engine, *gles, *window);
        const RenderCounters& c = render.counters();
        state.counters["draw_calls"] = c.drawCalls;
        state.counters["shadow_draws"] = c.shadowDrawCalls;
        state.counters["triangles"] = static_cast<double>(c.triangles);
        state.counters["median_ms"] = Percentile(frameMs, 0.5);
        // With 100 frames or fewer this is simply the slowest frame, so read it together with the
        // frame count.
        state.counters["p99_ms"] = Percentile(frameMs, 0.99);
        state.counters["frames"] = static_cast<double>(frameMs.size());
        state.SetLabel(std::string(skinned ? "skinned " + BenchCharacter()->source : "procedural") + ", " +
                       window->glRenderer());
    }
    Screen::ResetForTests();
    gles.reset();
    window.reset();
}
// The same two crowd sizes run in both forms, so the pairs compare directly. Each of the four
// cases is repeated three times to show the spread between runs.
BENCHMARK(BM_CharactersFrameGles)
    ->ArgNames({"characters", "skinned"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0)
    ->Repetitions(3);

}  // namespace
}  // namespace fps
