#pragma once
/// The Gameplay scene, built in code: the match state (GameController), the
/// HUD (InGameController, with the ammunition readout and the survival
/// warm-up texts), the pause screen (PauseController), the two end screens
/// (kills, accuracy, time, coins counted up), the loading screen, the ads'
/// AdsCall and the hold of the match under a full-screen ad (AdMatchPause),
/// the "NPC Manager" registry, the player with its scope, ballistics and
/// bullet-time camera (GameplayPlayer.h; regeneration on) and the survival
/// body (PlayerController), the touch controls per mode (ControlsManager),
/// and every level of every mode as an inactive object under its mode's
/// LevelManager (ModeController picks one on the first frame). Every button
/// of the match's screens clicks.
///
/// Only the level being played gets its content: its world (geometry, look,
/// nav mesh: built first, so the mesh exists before its agents wake), its
/// friendly squad, its zombie pools (WaveSystem; each pooled object releases
/// a zombie that stays and hunts, WaveZombieRelease) or survival spawners
/// (WaveManager, which holds the level's fixed enemies back until its first
/// wave is released). Every level gets its start point and its fixed
/// enemies, each enemy with its patrol route and bullet-time marker.
///
/// Object names the game and its tests reach: "GameController", "HUD",
/// "PauseScreen", "GameOverScreen", "GameWinScreen", "LoadingScreen",
/// "Player" (the rig's body) and "CameraPivot", "SurvivalTPSPlayer",
/// "Ballistics", "BulletTimeCamera", "ScopeOverlay", "ModeController" with
/// one child per mode ("compaign" ...) holding "level0" ... "level9"; each
/// level holds "World", "StartPoint", "Spawn0" ..., "Friend0" ...,
/// "WaveSystem" or "WaveManager". Buttons are named by their operation under
/// their screen ("PauseScreen/ResumeButton", "GameWinScreen/NextButton",
/// "HUD/PauseButton", ...).

#include "levels/StandInEnemy.h"

namespace fps {

class LevelLibrary;

/// Builds the scene (call inside a scene builder). When the selected level's
/// file is bad, the message is logged as an error, only the loading screen is
/// built and the main menu is opened instead; other bad levels are logged and
/// left empty.
void BuildGameplayScene(LevelLibrary& library, const EnemyTemplateMap& templates);

}  // namespace fps
