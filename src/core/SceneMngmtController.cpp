/*
 * Keeps its object alive across scene changes and loads scenes by index, so the Scenes values must
 * match the scene list's order.
 */
#include "core/SceneMngmtController.h"

namespace fps {

void SceneMngmtController::Awake() {
    DontDestroyOnLoad(gameObject());
    _instance.Register(this);
}

void SceneMngmtController::LoadScene(Scenes i) {
    Debug::Log(ToString(i));
    SceneManager::LoadScene(static_cast<int>(i));
}

}  // namespace fps
