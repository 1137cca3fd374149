#pragma once
// A tiny world for input: an engine on a manual clock with the UI system, an
// event system, a 1280 x 720 headless screen and the input service, fed with
// synthetic events the way the SDL backend feeds it.

#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace fps::test {

class InputFixture : public EngineFixture {
protected:
    InputFixture() : ui(engine) {
        Screen::ResetForTests();
        GUI::ResetForTests();
        engine.MakeCurrent();
        input = &engine.Service<InputSystem>();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    ~InputFixture() override { Screen::ResetForTests(); }

    /// Queues the events and runs one frame of 1/60 s.
    void Send(std::initializer_list<InputEvent> list) {
        for (const InputEvent& e : list) input->Queue(e);
        Step(1.0 / 60.0);
    }
    void Frame() { Step(1.0 / 60.0); }
    void Key(Key k, bool down, uint8_t mods = kModNone) { Send({InputEvent::KeyPress(k, down, mods)}); }

    Canvas* MakeCanvas() {
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        return go->AddComponent<Canvas>();
    }

    UiSystem ui;
    InputSystem* input = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace fps::test
