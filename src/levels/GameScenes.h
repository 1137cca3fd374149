#pragma once
/// The game's three scenes, registered with an engine: Splash (0), Mainmenu
/// (1), Gameplay (2). The Gameplay scene reads its levels from the content
/// folder through one LevelLibrary that lives as long as the registration.

#include <filesystem>
#include <memory>

#include "core/CoreScenes.h"
#include "levels/LevelLibrary.h"
#include "levels/StandInEnemy.h"

namespace fps {

class Engine;

struct GameSceneConfig {
    /// Holds levels/<mode>/level<N>.json.
    std::filesystem::path contentDir = DefaultContentDir();
    SplashSceneOptions splash;
    MenuSceneOptions menu;
    /// The enemy templates level files may name.
    EnemyTemplateMap enemyTemplates = StandInEnemyTemplates();
};

/// Registers the three scene builders (replacing earlier ones of the same
/// index). Returns the level library the Gameplay scene reads, so the caller
/// can check every level file before play (LevelLibrary::ValidateAll).
std::shared_ptr<LevelLibrary> RegisterGameScenes(Engine& engine, GameSceneConfig config = {});

}  // namespace fps
