#pragma once
/// The Gameplay scene, built in code: the match state (GameController), the
/// HUD (InGameController), the pause screen (PauseController), the two end
/// screens, the loading screen, the player placeholder with the survival body
/// (PlayerController), and every level of every mode as an inactive object
/// under its mode's LevelManager (ModeController picks one on the first
/// frame).
///
/// Object names the game and its tests reach: "GameController", "HUD",
/// "PauseScreen", "GameOverScreen", "GameWinScreen", "LoadingScreen",
/// "Player" (with "PlayerCamera"), "SurvivalTPSPlayer", "ModeController" with
/// one child per mode ("compaign" ...) holding "level0" ... "level9"; each
/// level holds "StartPoint" and "Spawn0" ... Buttons are named by their
/// operation under their screen ("PauseScreen/ResumeButton",
/// "GameWinScreen/NextButton", "HUD/PauseButton", ...).

#include "levels/StandInEnemy.h"

namespace fps {

class LevelLibrary;

/// Builds the scene (call inside a scene builder). When the selected level's
/// file is bad, the message is logged as an error, only the loading screen is
/// built and the main menu is opened instead; other bad levels are logged and
/// left empty.
void BuildGameplayScene(LevelLibrary& library, const EnemyTemplateMap& templates);

}  // namespace fps
