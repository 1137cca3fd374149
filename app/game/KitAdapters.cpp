/*
 * Carries input and drawing between the platform and the kit. At the start of a frame OnBeginFrame
 * handles pausing first, then decides on the cursor lock, and last feeds the kit's input states,
 * so each step sees the result of the one before. Drawing runs apart from that: the constructor
 * registers DrawKitModels with the render system, which calls it to collect draw items. The camera
 * fallback is tried at scene load and again on match frames.
 */
#include "KitAdapters.h"

#include <unordered_map>

#include "ads/AdsController.h"
#include "ballistics/BulletTimeFastForward.h"
#include "ballistics/DynamicScopeSystem.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "kit/InputState.h"
#include "kit/ModelPart.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Scene.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TransformMatrix.h"

namespace fps {

namespace {

namespace N = InputNames;

// One row ties an input action's name to the kit button it drives. Feed walks the table, so a
// plain press-and-release button needs only a new row.
struct ButtonMap {
    const char* name;
    InputButton button;
};

// Zoom is handled apart: on touch its button toggles.
constexpr ButtonMap kButtons[] = {
    {N::kFire, InputButton::Fire},
    {N::kUse, InputButton::Use},
    {N::kBulletTime, InputButton::BulletTime},
    {N::kToggleCamera, InputButton::ToggleCamera},
    {N::kGrenade, InputButton::Grenade},
    {N::kMelee, InputButton::Melee},
    {N::kReload, InputButton::Reload},
    {N::kJump, InputButton::Jump},
    {N::kCrouch, InputButton::Crouch},
    {N::kProne, InputButton::Prone},
    {N::kSprint, InputButton::Sprint},
    {N::kLeanLeft, InputButton::LeanLeft},
    {N::kLeanRight, InputButton::LeanRight},
    {N::kHoldBreath, InputButton::HoldBreath},
    {N::kNextWeapon, InputButton::NextWeapon},
    {N::kPreviousWeapon, InputButton::PreviousWeapon},
};

// Goes by the active scene alone, so it is also true while the match is paused.
bool InMatch() { return SceneManager::activeSceneIndex() == static_cast<int>(Scenes::Gameplay); }

// Only edges are handed on: the game also presses buttons of its own
// (automatic fire, the survival zoom), which a held state would undo.
void Feed(InputSystem& input, InputState& state) {
    for (const ButtonMap& b : kButtons) {
        if (input.GetButtonDown(b.name)) state.SetButton(b.button, true);
        if (input.GetButtonUp(b.name)) state.SetButton(b.button, false);
    }
    // On touch the release is ignored, so zoom stays on when the finger lifts; other devices zoom
    // for as long as the button is held.
    if (input.activeDevice() == InputDevice::Touch) {
        if (input.GetButtonDown(N::kZoom)) state.ZoomBtnClicked();
    } else {
        if (input.GetButtonDown(N::kZoom)) state.SetButton(InputButton::Zoom, true);
        if (input.GetButtonUp(N::kZoom)) state.SetButton(InputButton::Zoom, false);
    }
    // Move is a state and is written even when zero, or the player would keep walking after
    // letting go. Look is a change that adds up, so a zero can be skipped.
    state.SetMove({input.GetAxis(N::kHorizontal), input.GetAxis(N::kVertical)});
    const Vector2 look = input.lookDelta();
    if (look.x != 0 || look.y != 0) state.AddLook(look);
}

// One drawn body part of the kit's procedural models.
void AppendModelPart(RenderSystem& rs, ModelPart& part, const Matrix4x4& frame, std::vector<DrawItem>& out) {
    MeshDesc mesh;
    Vector3 scale = Vector3::one;
    switch (part.shape) {
        case ModelShape::Box:
            mesh = MeshDesc::Box();
            scale = part.size;
            break;
        case ModelShape::Sphere:
            // A radius of 0.5 makes the mesh one unit across, so size.x is the diameter: 0.3 draws
            // a ball of radius 0.15.
            mesh = MeshDesc::Sphere(0.5f, 10, 7);
            scale = Vector3::one * part.size.x;
            break;
        case ModelShape::Capsule:
            // The true radius and length keep the caps round; limbs share a few sizes.
            mesh = MeshDesc::Capsule(0.5f * part.size.x, part.size.y, 8, 2);
            break;
    }
    DrawItem item;
    item.mesh = rs.MeshFor(mesh);
    item.material = rs.ModelMaterial();
    // Scale and offset apply inside the part's own frame; `frame` then carries the result into the
    // world.
    item.model = frame * Matrix4x4::TRS(part.offset, Quaternion::identity, scale);
    item.tint = part.colour;
    item.layer = part.gameObject()->layer();
    out.push_back(item);
}

void DrawKitModels(RenderSystem& rs, FrameDesc& frame) {
    // Parts of one body share an animator, so its skeleton is computed for the first part and
    // reused for the rest. The map lasts for this call only, so no old pose is drawn later.
    std::unordered_map<const Animator*, PosedSkeleton> poses;
    for (ModelPart* part : FindObjectsOfType<ModelPart>()) {
        Transform* model = part->transform()->parent();
        Animator* animator = model ? model->gameObject()->GetComponent<Animator>() : nullptr;
        if (!animator || !animator->isActiveAndEnabled()) {
            // Not animated: the part's own object holds its rest pose.
            AppendModelPart(rs, *part, LocalToWorldMatrix(part->transform()), frame.items);
            continue;
        }
        auto it = poses.find(animator);
        if (it == poses.end()) it = poses.emplace(animator, ComputeSkeleton(animator->Pose(), animator->rig)).first;
        const PosedSkeleton& s = it->second;
        Vector3 at;
        Quaternion turn;
        // A part on the weapon follows the grip, and its joint is not read.
        if (part->onWeapon) {
            at = s.weaponGrip;
            turn = s.weaponRotation;
        } else {
            at = s.position[static_cast<size_t>(part->joint)];
            turn = s.rotation[static_cast<size_t>(part->joint)];
        }
        // Joint and grip poses are relative to the model, so the model's world matrix goes on the
        // left.
        AppendModelPart(rs, *part, LocalToWorldMatrix(model) * Matrix4x4::TRS(at, turn, Vector3::one), frame.items);
    }
}

}  // namespace

KitAdapters::KitAdapters(Engine& engine) : engine_(engine) {
    engine_.AddSystem(this);
    drawSource_ = engine_.Service<RenderSystem>().AddDrawSource(DrawKitModels);
}

KitAdapters::~KitAdapters() {
    if (RenderSystem* rs = engine_.FindService<RenderSystem>()) rs->RemoveDrawSource(drawSource_);
    engine_.RemoveSystem(this);
}

// Cheap to repeat: once the render system lists a camera, it returns before the search by tag. An
// object that already has a Camera is left as it is.
void KitAdapters::EnsureCamera() {
    RenderSystem* rs = engine_.FindService<RenderSystem>();
    if (!rs || !rs->cameras().empty()) return;
    GameObject* main = GameObject::FindWithTag(Camera::kMainCameraTag);
    if (main && !main->GetComponent<Camera>()) {
        Camera* cam = main->AddComponent<Camera>();
        cam->nearClipPlane = 0.05f;
        cam->farClipPlane = 1500.0f;
    }
}

void KitAdapters::OnSceneLoaded(int) { EnsureCamera(); }

void KitAdapters::OnBeginFrame() {
    InputSystem* input = engine_.FindService<InputSystem>();
    if (!input) return;
    const bool match = InMatch();
    // Stays null outside the gameplay scene, which switches off both the pause button and the
    // cursor lock below.
    GameController* game = match ? GameController::instance() : nullptr;
    const GameStatus status = GameController::gameStatus();
    if (game && input->GetButtonDown(N::kPause)) {
        // Both branches test the status read before the press, so one press either pauses or
        // resumes, never both.
        if (status == GameStatus::INGAME || status == GameStatus::STARTING) {
            game->GamePaused();
        } else if (status == GameStatus::PAUSED) {
            game->GameResumed();
        }
    }
    // A full-screen ad over the match takes the pointer: its Close button must be clickable.
    const AdsController* ads = AdsController::Instance();
    const bool adShowing = ads && ads->FullScreenAdShowing();
    // The status is read again because the pause button may just have changed it; the older
    // `status` would leave the cursor locked for one more frame after pausing.
    const bool playing = game && !adShowing &&
                         (GameController::gameStatus() == GameStatus::INGAME ||
                          GameController::gameStatus() == GameStatus::STARTING);
    input->SetCursorLocked(playing && input->activeDevice() != InputDevice::Touch);
    if (match && !adShowing) {
        // Any tap hurries a bullet-time replay along, not only the fire button.
        if (input->pressesThisFrame() > 0) {
            for (BulletTimeFastForward* ff : FindObjectsOfType<BulletTimeFastForward>()) ff->OnFirePressed();
        }
        for (InputState* state : FindObjectsOfType<InputState>()) Feed(*input, *state);
        const float scroll = input->GetAxis(N::kScroll);
        if (scroll != 0) InputState::AddAxis(InputState::kScrollAxis, scroll);
        if (input->GetButtonDown(N::kScopeMagnification)) InputState::AddAxis(DynamicScopeSystem::kMagnificationAxis, 1);
        EnsureCamera();
    }
}

}  // namespace fps
