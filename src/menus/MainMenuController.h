#pragma once
/// The main menu's panel stack. The scene's nine full-screen panels
/// (canvases) sit in `panels` by index:
///   0 main menu, 1 game-mode selection, 2 level selection, 3 weapon
///   inventory, 4 settings, 5 exit confirmation, 6 shop, 7 (never pushed),
///   8 not enough coins.
/// Only the panel on top of the stack is enabled (shown); the ones beneath
/// stay on the stack, disabled. Pushing a panel that is already on the stack
/// pushes it again.
///
/// When created, it instantiates DontDestroyTemplate if no scene loader is
/// loaded (the menu was opened without the splash scene); the template must
/// provide the SceneMngmtController. First frame: every panel is disabled,
/// panel 0 is pushed and the free weapon cards are saved as owned.
///
/// Popping the bottom panel (panel 0) is refused with a warning: the menu
/// always shows a panel. Panel indices outside `panels` are refused with an
/// error and change nothing.

#include <vector>

#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"

namespace fps {

class InventoryController;

class MainMenuController : public Behaviour {
public:
    static constexpr int kMainPanel = 0;
    static constexpr int kModePanel = 1;
    static constexpr int kLevelPanel = 2;
    static constexpr int kInventoryPanel = 3;
    static constexpr int kSettingsPanel = 4;
    static constexpr int kExitPanel = 5;
    static constexpr int kShopPanel = 6;
    static constexpr int kUnusedPanel = 7;
    static constexpr int kNotEnoughCoinsPanel = 8;
    static constexpr int kPanelCount = 9;

    static MainMenuController* instance() { return _instance.Get(); }

    /// The panels by index (scene data).
    std::vector<Ref<Canvas>> panels;
    /// The open panels, bottom first; the last one is on top.
    std::vector<Ref<Canvas>> panelsStack;
    /// The panel pushed last; nothing reads it.
    int currentpanelIndex = -1;
    /// Provides the scene loader when none is loaded.
    Prefab DontDestroyTemplate;

    /// Disables the top panel (once panel 0 is on the stack), pushes and shows panel `panelIndex`.
    void AddPanelToStackAndLoad(int panelIndex);
    /// Hides and pops the top panel and shows the one beneath.
    void RemoveLastPanelFormStack();
    /// Shows the weapon preview only while the inventory is on top.
    void peekInventoryPanel(bool _true);
    /// Saves the free weapon cards as owned again.
    void DelegateItOnce();

    /// Index in `panels` of the top panel, -1 when the stack is empty.
    int TopPanelIndex() const;

    static inline InstanceSlot<MainMenuController> _instance;

protected:
    void Awake() override;
    void Start() override;

private:
    InventoryController* Inventory();
    bool StackHolds(const Canvas* panel) const;
    Canvas* Panel(int index) const;

    Ref<InventoryController> _InventoryController;
};

}  // namespace fps
