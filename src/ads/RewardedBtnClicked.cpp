/*
 * Forwards clicks through a static call, so no InAppHandler need exist.
 */
#include "ads/RewardedBtnClicked.h"

#include "ads/InAppHandler.h"

namespace fps {

void RewardedBtnClicked::OnPointerClick(PointerEventData&) { InAppHandler::RequestRewarded(Triggers); }

}  // namespace fps
