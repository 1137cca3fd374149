#pragma once
/// Facts about the display a window is on.

namespace fps {

class Window;

/// Dots per inch of the window's display (diagonal); 0 when SDL cannot tell.
float DisplayDpi(const Window& window);
/// Whether the platform has a touch screen.
bool HasTouchScreen();

}  // namespace fps
