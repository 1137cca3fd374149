#pragma once
/// Where the ads reach the game: the reward a button offered, and the grant
/// of a watched rewarded video. The ads know neither the saved progress nor
/// the menus; the game implements this hook and installs it (RewardHooks), so
/// the game depends on the ads and never the other way round. With no hook
/// installed a button offers nothing and a completed video grants nothing.
/// Main thread only, like every grant (AdsCall::OnCompleteRewarded).

namespace fps {

class RewardHook {
public:
    virtual ~RewardHook() = default;
    /// The reward the last button offered (a RewardTriggers value).
    virtual int OfferedReward() const = 0;
    virtual void OfferReward(int trigger) = 0;
    /// FreeCash: adds `coins` to the saved balance; false when the saved state is not loaded.
    virtual bool AddCoins(int coins) = 0;
    /// UnlockAllGame and RemoveAd: false when the main menu is not loaded.
    virtual bool UnlockAllGameWatched() = 0;
    virtual bool RemoveAdWatched() = 0;
    /// Gold1..Gold4 (`pack` 1..4): false when the shop is not loaded.
    virtual bool GoldPackWatched(int pack) = 0;
};

/// The installed hook (a plain pointer to an object that outlives its use;
/// null = not installed).
struct RewardHooks {
    static inline RewardHook* rewards = nullptr;
    /// Clears the hook (tests).
    static void Reset() { rewards = nullptr; }
};

}  // namespace fps
