/*
 * Turns the shared enumerations into text with one switch per type; a value outside the
 * enumeration comes back as its number, so the result is never empty.
 */
#include "core/GameTypes.h"

namespace fps {

std::string ToString(Scenes s) {
    switch (s) {
        case Scenes::Splash: return "Splash";
        case Scenes::Mainmenu: return "Mainmenu";
        case Scenes::Gameplay: return "Gameplay";
    }
    // Placed after a switch without a default label, so compilers that check enum switches can
    // still warn when a new member has no case.
    return std::to_string(static_cast<int>(s));
}

std::string ToString(RewardTriggers r) {
    // Some of these names double as watch counter keys, so a changed spelling here would no longer
    // agree with the saved ones.
    switch (r) {
        case RewardTriggers::FreeCash: return "FreeCash";
        case RewardTriggers::UnlockAllGame: return "UnlockAllGame";
        case RewardTriggers::RemoveAd: return "RemoveAd";
        case RewardTriggers::Gold1: return "Gold1";
        case RewardTriggers::Gold2: return "Gold2";
        case RewardTriggers::Gold3: return "Gold3";
        case RewardTriggers::Gold4: return "Gold4";
        case RewardTriggers::Upgrade: return "Upgrade";
        case RewardTriggers::DoubleReward: return "DoubleReward";
    }
    return std::to_string(static_cast<int>(r));
}

std::string ToString(GameMode m) {
    switch (m) {
        case GameMode::compaign: return "compaign";
        case GameMode::sniper: return "sniper";
        case GameMode::zombie: return "zombie";
        case GameMode::survival: return "survival";
    }
    return std::to_string(static_cast<int>(m));
}

}  // namespace fps
