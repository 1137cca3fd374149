#pragma once
/// A reward button made of any UI element: a click on the element writes
/// the reward set on it (Triggers) and asks for a rewarded video, as the
/// InAppHandler buttons do. Main thread only.

#include "core/GameTypes.h"
#include "platform/engine/Component.h"
#include "platform/ui/PointerEvents.h"

namespace fps {

class RewardedBtnClicked : public Behaviour, public IPointerClickHandler {
public:
    /// The reward a click on this element offers.
    RewardTriggers Triggers = RewardTriggers::FreeCash;

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace fps
