#pragma once
/// One level of a mode, on the level's object (inactive until its mode's
/// LevelManager chooses it). On its first frame it places the player at the
/// level's start point, then creates the level's fixed enemies at their spawn
/// points and gives the HUD their number (total = current = the number of
/// entries).

#include <vector>

#include "platform/engine/Scene.h"

namespace fps {

/// One fixed enemy of a level.
struct EnemiesTransform {
    /// The template to copy.
    Prefab Enemy;
    /// The spawn point; the copy becomes its child at local position zero.
    Ref<Transform> EnemyPosition;
};

class LevelController : public Behaviour {
public:
    /// The most recently created level controller.
    static inline Ref<LevelController> instance;

    /// The player's start point: position, world rotation and local Euler angles are read.
    Ref<Transform> playerTransform;
    std::vector<EnemiesTransform> Enemies;
    /// The player's body, moved to the start point.
    Ref<Transform> PlayerBody;
    /// The player's camera holder, turned to the start point in sniper and survival.
    Ref<Transform> PlayerCamera;
    /// Used only by ApplyTemplateToAll (an editing operation).
    Prefab TemplateToAdd;

    /// Places the player for the saved mode.
    void SetPlayerPosition();
    /// Creates the fixed enemies and sets the HUD counts. Called again it
    /// creates a second set and resets the counts.
    void SetLevel();
    /// SetLevel again (for a scene button).
    void StartGame() { SetLevel(); }
    /// Editing: every entry of Enemies takes TemplateToAdd.
    void ApplyTemplateToAll();

protected:
    void Awake() override { instance = this; }
    void Start() override;
};

}  // namespace fps
