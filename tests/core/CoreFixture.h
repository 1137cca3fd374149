/*
 * Gives a test one object carrying both state components; the static selection and reward values
 * are reset because they outlive a single test.
 */
#pragma once
// A scene with the two state components on a fresh in-memory store.

#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "platform/device/PlayerPrefs.h"
#include "support/EngineFixture.h"

namespace fps::test {

class CoreFixture : public EngineFixture {
protected:
    CoreFixture() {
        // Runs before the components are added, so their first reads cannot meet an earlier test's
        // values.
        PlayerPrefs::Install(nullptr);
        ApplicationController::SelectedLevel = 0;
        ApplicationController::_RewardTriggerValue = 0;
        GameObject* go = GameObject::Create("GameState");
        app = go->AddComponent<ApplicationController>();
        data = go->AddComponent<DataController>();
    }
    ~CoreFixture() override { PlayerPrefs::Install(nullptr); }

    ApplicationController* app;
    DataController* data;
};

}  // namespace fps::test
