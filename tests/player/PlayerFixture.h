#pragma once
// The player as the game builds it (BuildPlayerRig over the game's weapon,
// bullet and shake content) on a floor, with the saved state on a fresh
// in-memory store, the GUI pass and a log of the sounds that start. Frames
// are 1/50 s of real time.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "camera/CameraControl.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/MouseLook.h"
#include "kit/PlayerHooks.h"
#include "kit/PlayerMotor.h"
#include "kit/SightsController.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/ModelAsset.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "player/FPSPlayer.h"
#include "player/PlayerKitHooks.h"
#include "player/PlayerRig.h"
#include "support/EngineFixture.h"

namespace fps::test {

/// Counts the voices that start, by clip name (checked after every frame).
class SoundLog {
public:
    void Scan() {
        AudioEngine* audio = AudioEngine::Current();
        if (!audio) return;
        for (const VoiceInfo& v : audio->system().Voices()) {
            if (seen_.insert(v.id.value).second) ++counts_[v.clip.name()];
        }
    }
    int Count(std::string_view clip) const {
        auto it = counts_.find(std::string(clip));
        return it == counts_.end() ? 0 : it->second;
    }

private:
    std::set<std::uint32_t> seen_;
    std::map<std::string, int> counts_;
};

/// A weapon's crosshair that records what the player does with it.
class TestCrosshair : public Behaviour, public WeaponCrosshair {
public:
    int spreads = 0;
    int hitEffects = 0;
    int killEffects = 0;
    int headShots = 0;
    bool visible = true;
    void ApplyFireSpread() override { ++spreads; }
    bool IsVisible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    void ShowHitEffect() override { ++hitEffects; }
    void ShowKillEffect(bool headShot) override {
        ++killEffects;
        headShots += headShot ? 1 : 0;
    }
};

/// A models folder of one test's own, empty, in place of the shipped one
/// (and no data folder's replacements) until it goes out of scope.
struct TestModelsFolder {
    std::filesystem::path folder;
    explicit TestModelsFolder(const std::string& name)
        : folder(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        ModelLibrary::Clear();
        ModelLibrary::SetModelsFolder(folder);
        ModelLibrary::SetDataFolder(folder / "no-data");
    }
    ~TestModelsFolder() {
        ModelLibrary::SetModelsFolder({});
        ModelLibrary::Clear();
        std::filesystem::remove_all(folder);
    }
};

class PlayerFixture : public EngineFixture {
protected:
    static constexpr double kStep = 1.0 / 50.0;

    PlayerFixture() : ui(engine) {
        Debug::SetEcho(false);
        PlayerPrefs::Install(nullptr);
        Screen::ResetForTests();
        KitHooks::Reset();
        InputState::ResetAxes();
        Random::InitState(4321);
        ApplicationController::SelectedLevel = 0;
        engine.time().fixedDeltaTime = 0.02f;
        GameObject* state = GameObject::Create("GameState");
        app = state->AddComponent<ApplicationController>();
        data = state->AddComponent<DataController>();
    }
    ~PlayerFixture() override {
        PlayerKitHooks::Uninstall();
        KitHooks::Reset();
        InputState::ResetAxes();
        PlayerPrefs::Install(nullptr);
        Debug::SetEcho(true);
    }

    GameObject* Box(const std::string& name, Vector3 centre, Vector3 size, int layer = kLayerDefault) {
        GameObject* go = GameObject::Create(name);
        go->setLayer(layer);
        go->transform()->setPosition(centre);
        go->AddComponent<BoxCollider>()->setSize(size);
        return go;
    }

    /// The rig for `mode` with weapon `weapon` selected in the menu, every
    /// weapon given a TestCrosshair, after its first frames.
    void Build(GameMode mode = GameMode::compaign, int weapon = 0, Vector3 at = {}) {
        DataController::setLastSelectedGameMode(static_cast<int>(mode));
        DataController::setLastSelectedWeaponIndex(weapon);
        Box("Floor", {0, -0.5f, 0}, {400, 1, 400});
        PlayerRigOptions o;
        o.position = at;
        o.decorateWeapon = [](GameObject& w, const WeaponDefinition&) {
            auto* c = w.AddComponent<TestCrosshair>();
            w.GetComponent<WeaponController>()->crosshair = c;
        };
        rig = BuildPlayerRig(o);
        fps = rig.fps;
        input = rig.input;
        motor = rig.motor;
        Frames(3);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Step(kStep);
            sounds.Scan();
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kStep + 0.5)); }
    void Hold(InputButton b, bool down = true) { input->SetButton(b, down); }
    void Tap(InputButton b) { input->TapButton(b); }
    /// Holds `b` for `seconds`, then lets go (and runs one more frame).
    void HoldFor(InputButton b, double seconds) {
        Hold(b);
        Seconds(seconds);
        Hold(b, false);
        Frames(1);
    }

    WeaponController* Weapon() const { return rig.inventory->CurrentWeapon(); }
    TestCrosshair* Crosshair() const { return Weapon()->GetComponent<TestCrosshair>(); }
    CameraControl* CamControl() const { return rig.camera; }

    UiSystem ui;
    ApplicationController* app = nullptr;
    DataController* data = nullptr;
    PlayerRig rig;
    FPSPlayer* fps = nullptr;
    InputState* input = nullptr;
    PlayerMotor* motor = nullptr;
    SoundLog sounds;
};

}  // namespace fps::test
