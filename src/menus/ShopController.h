#pragma once
/// The shop (panel 6): four coin packs, each paid after its own number of
/// watched rewarded videos. A pack's button writes its reward for the next
/// completed video; the completion calls GoldNAdWatched, which counts the
/// video and pays the pack every maxGoldNAd-th time.
///
///   pack  counter key  coins
///    1     "Gold1"      550
///    2     "Gold2"     1100
///    3     "Gold3"     1650
///    4     "Gold4"     2200
///
/// Labels: "<watched> / <needed>" on the first frame and after a video that
/// does not pay; "0 /<needed>" (no space after the slash) right after a
/// payment.

#include "platform/engine/Scene.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace fps {

class SharedMenuController;

class ShopController : public Behaviour {
public:
    static constexpr int kPackCoins[4] = {550, 1100, 1650, 2200};

    static ShopController* instance() { return _instance.Get(); }

    Ref<Text> Gold1Ad;
    Ref<Text> Gold2Ad;
    Ref<Text> Gold3Ad;
    Ref<Text> Gold4Ad;
    /// Videos that pay packs 1..4.
    int maxGold1Ad = 2;
    int maxGold2Ad = 3;
    int maxGold3Ad = 4;
    int maxGold4Ad = 5;
    /// Scrollbar of the pack list.
    Ref<Scrollbar> _Shopslider;

    // Pack buttons: through InAppHandler, offer pack N for the next rewarded
    // video and ask for one.
    void BuyCash1();
    void BuyCash2();
    void BuyCash3();
    void BuyCash4();
    /// Adds coins through the header (may be negative).
    void AddCoin(int amount);
    /// Scrolls the pack list, 0..1.
    void setShopSlider(float value);

    // Reward handlers: one more video of pack N watched.
    void Gold1AdWatched();
    void Gold2AdWatched();
    void Gold3AdWatched();
    void Gold4AdWatched();

    static inline InstanceSlot<ShopController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void Start() override;

private:
    struct Pack {
        Ref<Text>* label;
        int* needed;
    };
    Pack PackOf(int pack);
    void Offer(int pack);
    void Watched(int pack);

    Ref<SharedMenuController> _sharedMenuController;
};

}  // namespace fps
