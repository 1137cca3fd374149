#pragma once
/// The game-mode panel (panel 1): one image per mode, indexed by the
/// GameMode value, each carrying a button. The zombie mode's button is made
/// not interactable on the first frame (a stored mode of 2 can still come
/// from elsewhere).

#include <vector>

#include "platform/engine/Scene.h"
#include "platform/ui/UIImage.h"

namespace fps {

class LevelMenuController;
class MainMenuController;

class ModeSelectController : public Behaviour {
public:
    /// Scale a highlighted mode image grows to, over kHighlightSeconds of unscaled time.
    static constexpr float kHighlightScale = 1.1f;
    static constexpr float kHighlightSeconds = 1.0f;

    static ModeSelectController* instance() { return _instance.Get(); }

    /// One image per mode, index = GameMode value; each object also has a Button.
    std::vector<Ref<UIImage>> ModeImages;

    /// Stores mode `n` as lastSelectedGameMode.
    void ModeSelectOnBtnClick(int n);
    /// Focuses the stored mode's button and grows its image to 1.1.
    void SelectedMode();
    /// Opens the level panel for the stored mode.
    void PlayBtnClick();

    static inline InstanceSlot<ModeSelectController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void Start() override;

private:
    MainMenuController* Menu();
    LevelMenuController* Levels();

    Ref<MainMenuController> _mainMenuController;
    Ref<LevelMenuController> _levelMenuController;
};

}  // namespace fps
