#pragma once
/// The process-wide selection: the level being played and the reward the next
/// completed rewarded video pays, plus forwarding properties to the saved
/// selection in DataController (they store nothing themselves). All of it is
/// class-level and lives for the whole process.

#include "core/GameTypes.h"
#include "platform/engine/Scene.h"

namespace fps {

class ApplicationController : public Behaviour {
public:
    static ApplicationController* instance() { return _instance.Get(); }

    /// RewardTriggers value to grant when the next rewarded video completes.
    static inline int _RewardTriggerValue = 0;
    /// 0-based level of the selected mode being played (not saved by itself).
    static inline int SelectedLevel = 0;

    static int SelectedGameMode();
    static void setSelectedGameMode(int v);
    static int LastSelectedLevel();
    static void setLastSelectedLevel(int v);
    static int SelectedInventoryItem();
    static void setSelectedInventoryItem(int v);
    static int SelectedWeaponIndex();
    static void setSelectedWeaponIndex(int v);
    static int TempInventoryItem();
    static void setTempInventoryItem(int v);
    /// The stored mode; writing it is ignored.
    static int _GameMode();
    static void set_GameMode(int) {}

    /// Stores the reward for the next completed rewarded video; nothing else.
    void RewardTrigger(RewardTriggers trigger) { _RewardTriggerValue = static_cast<int>(trigger); }

    static inline InstanceSlot<ApplicationController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
};

}  // namespace fps
