#pragma once
/// The menu's pictures, drawn pixel by pixel at first use and shared
/// afterwards (main thread only): a padlock for locked things, a coin, and a
/// landscape per game mode in that mode's palette, the shop's video icon and
/// coin stacks, a cog for settings, and the shade behind the match's own
/// screens.

#include <memory>

#include "core/GameTypes.h"
#include "platform/math/Color.h"

namespace fps {

class Texture2D;

namespace menu_art {

/// Colours the menu screens share.
inline constexpr Color kBackdrop{0.075f, 0.09f, 0.105f, 1};
inline constexpr Color kHeader{0.04f, 0.05f, 0.06f, 0.96f};
inline constexpr Color kCard{0.16f, 0.19f, 0.22f, 1};
inline constexpr Color kCardAccent{0.22f, 0.27f, 0.32f, 1};
inline constexpr Color kGold{0.95f, 0.72f, 0.15f, 1};
inline constexpr Color kGoldDark{0.55f, 0.38f, 0.06f, 1};
inline constexpr Color kGo{0.2f, 0.55f, 0.27f, 1};
inline constexpr Color kDanger{0.68f, 0.2f, 0.16f, 1};
inline constexpr Color kNeutral{0.26f, 0.32f, 0.4f, 1};
inline constexpr Color kLockShade{0.02f, 0.02f, 0.03f, 0.72f};
inline constexpr Color kMuted{0.7f, 0.74f, 0.78f, 1};

/// 32 x 32, transparent around the lock.
std::shared_ptr<Texture2D> Padlock();
/// 32 x 32, transparent around the coin.
std::shared_ptr<Texture2D> Coin();
/// 128 x 72: sky, ground and silhouettes in the mode's palette.
std::shared_ptr<Texture2D> ModeArt(GameMode mode);
/// 64 x 48: a rounded screen with a "play" triangle, for rewarded videos.
std::shared_ptr<Texture2D> VideoIcon();
/// 128 x 96: coins for a shop card, more of them for a bigger `tier`
/// (0 a few for the free coins, 1 a stack ... 4 a heap; clamped).
std::shared_ptr<Texture2D> CoinStack(int tier);
/// 48 x 48: a light grey cog with eight teeth, for settings.
std::shared_ptr<Texture2D> Gear();
/// 64 x 36: a dark shade, lighter in the middle, that dims the match behind
/// the pause and end screens while leaving it visible.
std::shared_ptr<Texture2D> Vignette();

}  // namespace menu_art
}  // namespace fps
