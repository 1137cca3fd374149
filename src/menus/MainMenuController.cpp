/*
 * Keeps the stack of open menu panels and enables just the one on top. Start disables the panels
 * and pushes panel 0; from then on a push disables the old top and a pop enables the one
 * uncovered. Both end in peekInventoryPanel, which matches the weapon preview to the new top. The
 * stack holds references to the canvases in the panel list.
 */
#include "menus/MainMenuController.h"

#include <algorithm>

#include "ads/AdsCall.h"
#include "core/SceneMngmtController.h"
#include "menus/InventoryController.h"

namespace fps {

void MainMenuController::Awake() {
    _instance.Register(this);
    if (!SceneMngmtController::instance() && DontDestroyTemplate) Instantiate(DontDestroyTemplate);
}

void MainMenuController::Start() {
    _InventoryController = InventoryController::instance();
    // Goes first, so that the push below leaves panel 0 as the one panel showing.
    for (const Ref<Canvas>& p : panels) {
        if (p) p->setEnabled(false);
    }
    AddPanelToStackAndLoad(kMainPanel);
    if (InventoryController* inv = Inventory()) inv->SetInventoryItemUnlockByDefault();
}

InventoryController* MainMenuController::Inventory() {
    if (!_InventoryController) _InventoryController = InventoryController::instance();
    return _InventoryController.get();
}

// Gives null for an index out of range and for an empty slot alike, so callers need a single test.
Canvas* MainMenuController::Panel(int index) const {
    if (index < 0 || index >= static_cast<int>(panels.size())) return nullptr;
    return panels[static_cast<size_t>(index)].get();
}

bool MainMenuController::StackHolds(const Canvas* panel) const {
    return panel && std::any_of(panelsStack.begin(), panelsStack.end(),
                                [panel](const Ref<Canvas>& c) { return c.get() == panel; });
}

int MainMenuController::TopPanelIndex() const {
    if (panelsStack.empty()) return -1;
    const Canvas* top = panelsStack.back().get();
    for (size_t k = 0; k < panels.size(); ++k) {
        if (top && panels[k].get() == top) return static_cast<int>(k);
    }
    return -1;
}

void MainMenuController::AddPanelToStackAndLoad(int panelIndex) {
    Canvas* panel = Panel(panelIndex);
    if (!panel) {
        Debug::LogError("MainMenuController: there is no panel " + std::to_string(panelIndex));
        return;
    }
    // Panel 0 is the first panel ever pushed, so this also guards the empty stack.
    if (StackHolds(Panel(kMainPanel)) && panelsStack.back()) panelsStack.back()->setEnabled(false);
    panelsStack.emplace_back(panel);
    panel->setEnabled(true);
    currentpanelIndex = panelIndex;
    peekInventoryPanel(true);
}

void MainMenuController::RemoveLastPanelFormStack() {
    if (panelsStack.size() <= 1) {
        Debug::LogWarning("MainMenuController: the bottom panel stays open");
        return;
    }
    // Must run before the pop, because peekInventoryPanel judges by the top of the stack. With [0,
    // 3] it sees the inventory and hides the preview; the second call then sees panel 0.
    peekInventoryPanel(false);
    if (panelsStack.back()) panelsStack.back()->setEnabled(false);
    panelsStack.pop_back();
    if (panelsStack.back()) panelsStack.back()->setEnabled(true);
    peekInventoryPanel(true);
}

void MainMenuController::peekInventoryPanel(bool _true) {
    if (panelsStack.empty()) return;
    const Canvas* top = panelsStack.back().get();
    bool inventoryOnTop = top && top == Panel(kInventoryPanel);
    if (InventoryController* inv = Inventory()) {
        // True means the top was just shown, so the preview is shown or hidden to suit it. False
        // means the top is about to leave, so the preview is hidden if the inventory was there.
        if (_true) {
            if (inventoryOnTop) {
                inv->ShowItem();
            } else {
                inv->HideItem();
            }
        } else if (inventoryOnTop) {
            inv->HideItem();
        }
    }
    if (top && (top == Panel(kSettingsPanel) || top == Panel(kExitPanel))) {
        Debug::Log("here");
        if (AdsCall* ads = AdsCall::Instance()) ads->HideLargeBanner();
    }
}

void MainMenuController::DelegateItOnce() {
    if (InventoryController* inv = Inventory()) inv->SetInventoryItemUnlockByDefault();
}

}  // namespace fps
