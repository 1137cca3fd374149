#pragma once
/// Ready-made sound set-ups over the synthesised sound bank, for the scene
/// builders: call them while a scene is being built.
///
/// Gameplay: "GameplaySound" with a "Music" child (flat, Music group) playing
/// the combat loop, the radio chatter clips in bank order, and a ButtonClick
/// pool. Menu: "MenuSound" with a looping "Music" child (flat, Music group,
/// also the source that takes the music volume) playing the menu loop, and a
/// ButtonClick pool. Both pools hold kClickVariants sources of the UI click and
/// refuse repeats closer than kClickMinInterval seconds.

namespace fps {

class GameplaySoundController;
class MenuSoundController;
class Transform;

/// Sources in each ButtonClick pool (overlapping clicks).
inline constexpr int kClickVariants = 3;
/// Seconds of game time between two clicks that are heard.
inline constexpr float kClickMinInterval = 0.05f;

/// Adds the gameplay sound controller (under `parent` when given).
GameplaySoundController* AddGameplaySound(Transform* parent = nullptr);
/// Adds the menu sound controller (under `parent` when given).
MenuSoundController* AddMenuSound(Transform* parent = nullptr);

}  // namespace fps
