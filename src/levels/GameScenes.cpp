/*
 * Splits one configuration among three scene builders, each stored in the engine with its own
 * captured copy or shared pointer, so none depends on the config argument after registration.
 */
#include "levels/GameScenes.h"

#include "levels/GameplayScene.h"
#include "menus/MainMenuScene.h"
#include "menus/RewardGrants.h"
#include "platform/engine/Scene.h"

namespace fps {

std::shared_ptr<LevelLibrary> RegisterGameScenes(Engine& engine, GameSceneConfig config) {
    // Rewards completed in any scene reach the saved progress and the menus.
    InstallRewardGrants();
    std::vector<std::string> names;
    // The names must be copied before the template map is moved from below.
    for (const auto& [name, prefab] : config.enemyTemplates) names.push_back(name);
    auto library = std::make_shared<LevelLibrary>(config.contentDir, std::move(names));
    auto templates = std::make_shared<const EnemyTemplateMap>(std::move(config.enemyTemplates));

    engine.RegisterScene(static_cast<int>(Scenes::Splash), ToString(Scenes::Splash),
                         [splash = config.splash] { BuildSplashScene(splash); });
    engine.RegisterScene(static_cast<int>(Scenes::Mainmenu), ToString(Scenes::Mainmenu),
                         [menu = config.menu] { BuildMainMenuScene(menu); });
    // The builder shares ownership of both objects, so they live on even if the caller drops the
    // returned library.
    engine.RegisterScene(static_cast<int>(Scenes::Gameplay), ToString(Scenes::Gameplay),
                         [library, templates] { BuildGameplayScene(*library, *templates); });
    return library;
}

}  // namespace fps
