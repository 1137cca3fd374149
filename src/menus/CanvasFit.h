#pragma once
/// Keeps a root canvas at least 1280 x 720 units on any screen: on screens
/// wider than 16:9 the canvas follows the height, on narrower ones the
/// width, so a layout made for the reference size fits a 19.5:9 phone, a
/// 16:10 or 4:3 window alike (the spare room goes to the margins). Checked
/// every frame, so a resized window follows.

#include "platform/engine/Scene.h"

namespace fps {

class CanvasFit : public Behaviour {
public:
    /// The canvas's matchWidthOrHeight for the current screen: 1 (height) or 0 (width).
    static float MatchFor(int screenWidth, int screenHeight);

protected:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};

}  // namespace fps
