/*
 * Asks SDL for the diagonal DPI of a window's display and for the presence of touch devices.
 */
#include "platform/render/WindowInfo.h"

#include <SDL.h>

#include "platform/render/Window.h"

namespace fps {

float DisplayDpi(const Window& window) {
    int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window.nativeWindow()));
    float ddpi = 0;
    // The index is tested first, so a failed lookup never reaches the DPI query.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) return 0;
    return ddpi;
}

bool HasTouchScreen() { return SDL_GetNumTouchDevices() > 0; }

}  // namespace fps
