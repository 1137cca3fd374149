#pragma once
/// The header shared by the menu panels: the coin balance, kept current
/// through DataController::coinsChanged while the header is active, and a
/// shop button that does nothing while containerGO (the shop panel) is shown.

#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace fps {

class DataController;
class MainMenuController;

class SharedMenuController : public Behaviour {
public:
    static SharedMenuController* instance() { return _instance.Get(); }

    /// The coin balance as a plain decimal number.
    Ref<Text> _CoinText;
    /// While this canvas is enabled the shop button does nothing.
    Ref<Canvas> containerGO;

    /// Opens the shop (panel 6) unless containerGO is shown.
    void ShopBtnClick();
    /// Adds coins (may be negative) and shows the new balance.
    void AddCoin(int coins);
    /// Writes the balance into _CoinText.
    void showCoins();

    static inline InstanceSlot<SharedMenuController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    DataController* Data();
    MainMenuController* Menu();

    Ref<DataController> _dataController;
    Ref<MainMenuController> _mainMenuController;
};

}  // namespace fps
