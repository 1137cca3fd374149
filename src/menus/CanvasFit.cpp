#include "menus/CanvasFit.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"

namespace fps {

float CanvasFit::MatchFor(int screenWidth, int screenHeight) {
    // Wider than the reference: the height is the short side of the fit.
    return static_cast<double>(screenWidth) * 720.0 >= static_cast<double>(screenHeight) * 1280.0 ? 1.0f : 0.0f;
}

void CanvasFit::Apply() {
    if (auto* canvas = GetComponent<Canvas>()) canvas->matchWidthOrHeight = MatchFor(Screen::width(), Screen::height());
}

}  // namespace fps
