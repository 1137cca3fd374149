/*
 * Switches the overlay's visibility through alpha alone, doing nothing when no group is assigned.
 */
#include "menus/RateUsController.h"

namespace fps {

void RateUsController::display() {
    if (containerGO) containerGO->alpha = 1;
}

void RateUsController::hide() {
    if (containerGO) containerGO->alpha = 0;
}

}  // namespace fps
