#pragma once
/// The enumerations every subsystem shares. Their integer values are what the
/// saved progress stores and what per-mode keys contain, so they never change.

#include <string>

namespace fps {

/// The game mode; indexes per-mode arrays and is embedded in per-mode keys.
/// (`compaign` is the saved spelling.)
enum class GameMode : int { compaign = 0, sniper = 1, zombie = 2, survival = 3 };

/// Index of a scene in the scene list.
enum class Scenes : int { Splash = 0, Mainmenu = 1, Gameplay = 2 };

/// What a watched rewarded video grants. The names of UnlockAllGame, RemoveAd
/// and Gold1..Gold4 are also the keys of their watch counters.
enum class RewardTriggers : int {
    FreeCash = 0,
    UnlockAllGame = 1,
    RemoveAd = 2,
    Gold1 = 3,
    Gold2 = 4,
    Gold3 = 5,
    Gold4 = 6,
    Upgrade = 7,
    DoubleReward = 8,
};

/// The member name of a scene ("Splash", "Mainmenu", "Gameplay").
std::string ToString(Scenes s);
/// The member name of a reward ("FreeCash" ... "DoubleReward").
std::string ToString(RewardTriggers r);
/// The member name of a mode ("compaign" ... "survival").
std::string ToString(GameMode m);

}  // namespace fps
