#pragma once
// A tiny UI world: an engine on a manual clock with the UI system, a 1280 x
// 720 headless screen, and short ways to build canvases and elements.

#include <string>

#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace fps::test {

class UiFixture : public EngineFixture {
protected:
    UiFixture() : ui(engine) {
        Screen::ResetForTests();
        GUI::ResetForTests();
    }
    ~UiFixture() override {
        Screen::ResetForTests();
        GUI::ResetForTests();
    }

    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        c->rectTransform();
        return c;
    }

    /// An element with a rectangle: anchors, pivot-relative position and size in parent units.
    RectTransform* MakeRect(const std::string& name, Component* parent, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 pos, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name, parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return rt;
    }

    /// A centred-anchor image at `pos` (pixels from the parent's centre at 1280 x 720).
    UIImage* MakeImage(const std::string& name, Component* parent, Vector2 pos, Vector2 size) {
        RectTransform* rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        return rt->gameObject()->AddComponent<UIImage>();
    }

    Button* MakeButton(const std::string& name, Component* parent, Vector2 pos, Vector2 size, int* clicks) {
        UIImage* img = MakeImage(name, parent, pos, size);
        auto* b = img->gameObject()->AddComponent<Button>();
        if (clicks) b->onClick.Subscribe(clicks, [clicks] { ++*clicks; });
        return b;
    }

    EventSystem* MakeEventSystem() { return GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }

    /// Screen point of a position given relative to the screen centre (1280 x 720 units).
    static Vector2 Centre(Vector2 offset = {}) { return {640 + offset.x, 360 + offset.y}; }

    UiSystem ui;
};

}  // namespace fps::test
