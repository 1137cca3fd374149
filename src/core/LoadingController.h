#pragma once
/// The loading screen of the menu and gameplay scenes and the way to leave
/// them: display shows the screen and asks the scene loader for the next
/// scene at once. The screen goes away with its scene; nothing hides it in
/// between.

#include "core/GameTypes.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"

namespace fps {

class SceneMngmtController;

class LoadingController : public Behaviour {
public:
    static LoadingController* instance() { return _instance.Get(); }

    /// The loading screen; hidden until a load starts.
    Ref<Canvas> containerGO;
    /// Seconds; scene data that no operation reads.
    int TimeToLoad = 0;

    /// Shows the loading screen, then loads `s`.
    void display(Scenes s);
    /// Loads `s` without showing the loading screen.
    void LoadScene(Scenes s);
    void hide();
    /// Logs SelectedLevel, lastSelectedGameMode and lastSelectedInventoryItem, one per line.
    void PrintIndexes();

    static inline InstanceSlot<LoadingController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void Start() override;

private:
    Ref<SceneMngmtController> _sceneMngmtController;
};

}  // namespace fps
