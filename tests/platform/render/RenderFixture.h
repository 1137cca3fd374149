#pragma once
// A tiny scene for the render components: an engine on a manual clock, the
// headless render system on a 1280 x 720 screen, and short builders.

#include <string>

#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Screen.h"
#include "support/EngineFixture.h"

namespace fps::test {

class RenderFixture : public EngineFixture {
protected:
    RenderFixture() {
        Screen::ResetForTests();
        engine.MakeCurrent();
        render = &engine.Service<RenderSystem>();
    }
    ~RenderFixture() override { Screen::ResetForTests(); }

    /// A camera at `at` looking along `euler`, tagged as the main camera.
    Camera* MakeCamera(Vector3 at = {0, 1.6f, -10}, Vector3 euler = {}, const std::string& name = "Camera") {
        GameObject* go = GameObject::Create(name);
        go->setTag(Camera::kMainCameraTag);
        go->transform()->SetPositionAndRotation(at, Quaternion::Euler(euler));
        return go->AddComponent<Camera>();
    }

    MeshRenderer* MakeBox(const std::string& name, Vector3 at, const Material& material = {},
                          Vector3 size = Vector3::one) {
        GameObject* go = GameObject::Create(name);
        go->transform()->setPosition(at);
        go->AddComponent<MeshFilter>(MeshDesc::Box(size));
        return go->AddComponent<MeshRenderer>(material);
    }

    CharacterModel* MakeCharacter(CharacterFaction faction, Vector3 at, float yaw = 0) {
        GameObject* go = GameObject::Create("Character");
        go->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        return go->AddComponent<CharacterModel>(faction);
    }

    /// Renders one frame and returns what the headless renderer planned.
    const FramePlan& Frame() {
        Step(1.0 / 60.0);
        return render->renderer().LastPlan();
    }

    RenderSystem* render = nullptr;
};

}  // namespace fps::test
