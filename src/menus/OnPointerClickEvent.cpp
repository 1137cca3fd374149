/*
 * Forwards a pointer click to the callbacks of OnClickEvent, which receive no pointer data.
 */
#include "menus/OnPointerClickEvent.h"

namespace fps {

void OnPointerClickEvent::OnPointerClick(PointerEventData& /*eventData*/) { OnClickEvent.Invoke(); }

}  // namespace fps
