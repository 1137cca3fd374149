#pragma once
/// The game's side of the ads' reward hook (ads/RewardHooks.h): the offered
/// reward is kept in ApplicationController::_RewardTriggerValue, coins go to
/// the saved balance, the other grants to the main menu's and the shop's
/// handlers when their scene is loaded. The scene builders install it
/// (BuildMainMenuScene, RegisterGameScenes); installing again changes nothing.

namespace fps {

void InstallRewardGrants();

}  // namespace fps
