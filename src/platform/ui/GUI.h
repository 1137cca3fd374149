#pragma once
/// The immediate-mode GUI of the OnGUI pass. Coordinates are GUI pixels:
/// origin at the top-left of the screen, x to the right, y down.
///
/// Each pass (UiSystem drives GUI::BeginPass and GUI::EndPass around the
/// components' OnGUI) starts with colour white, identity matrix, depth 0 and
/// an empty draw list. Every draw is recorded with the state in force at the
/// call; after EndPass the list is in painting order and stays readable until
/// the next pass begins: the window backend paints it, tests read it.
///
/// Depth: draws are painted from the highest depth to the lowest (lower depth
/// is on top); draws of equal depth keep their call order. A depth applies to
/// the draws that follow it in the pass until it is changed.
///
/// Draw calls made outside a pass are dropped (a warning once per pass gap).
/// Budget: a pass reuses its list buffer; recording a texture draw allocates
/// nothing once the buffer has grown. Threads: main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "platform/ui/Texture2D.h"

namespace fps {

enum class ScaleMode {
    /// The texture fills the rectangle.
    StretchToFill,
    /// The texture fills the rectangle keeping its aspect; the overflow is cropped (uv).
    ScaleAndCrop,
    /// The texture fits inside the rectangle keeping its aspect (drawRect shrinks).
    ScaleToFit,
};

enum class GuiDrawKind { Texture, Label };

/// One recorded draw of the pass.
struct GuiDraw {
    GuiDrawKind kind = GuiDrawKind::Texture;
    /// Id of the texture (0 for labels) and the texture itself, kept alive for the painter.
    std::uint32_t textureId = 0;
    std::shared_ptr<const Texture2D> texture;
    /// The rectangle passed in, GUI pixels before the matrix.
    Rect rect;
    /// The part of `rect` the texture covers (differs from rect for ScaleToFit).
    Rect drawRect;
    /// Texture coordinates to sample (0..1; ScaleAndCrop narrows them).
    Rect uv{0, 0, 1, 1};
    /// GUI::color at the call.
    Color color = Color::white;
    /// Sum of the RotateAroundPivot angles in force, degrees (positive turns clockwise on screen).
    float angle = 0;
    /// Pivot of the last rotation in force, GUI pixels.
    Vector2 pivot;
    /// The whole GUI matrix in force (GUI pixels to GUI pixels).
    Matrix4x4 matrix = Matrix4x4::identity;
    ScaleMode scaleMode = ScaleMode::StretchToFill;
    bool alphaBlend = true;
    int depth = 0;
    /// Label text, kept verbatim (rich-text tags included).
    std::string text;
};

class GUI {
public:
    /// Tint of the following draws; white at the start of each pass.
    static Color color();
    static void setColor(Color c);

    /// The GUI matrix; identity at the start of each pass. Setting it also sets
    /// the recorded rotation angle (the matrix's own turn, -180..180) and pivot
    /// (its fixed point; (0, 0) without a turn).
    static const Matrix4x4& matrix();
    static void setMatrix(const Matrix4x4& m);

    /// 0 at the start of each pass; see the depth rule above.
    static int depth();
    static void setDepth(int d);

    /// Draws `texture` in `position`. A null texture is logged and draws nothing.
    /// `imageAspect` (width / height) overrides the texture's own when > 0.
    static void DrawTexture(const Rect& position, const std::shared_ptr<Texture2D>& texture,
                            ScaleMode scaleMode = ScaleMode::StretchToFill, bool alphaBlend = true,
                            float imageAspect = 0);
    /// A debug text label.
    static void Label(const Rect& position, std::string_view text);

    /// The draws of the current pass (or of the last one, once it ended).
    static const std::vector<GuiDraw>& drawList();

    // ---- Pass control (UiSystem; tests without an engine) ----
    static void BeginPass();
    static void EndPass();
    static bool inPass();
    /// Clears the list and the state, no pass running (tests).
    static void ResetForTests();
};

class GUIUtility {
public:
    /// Turns what follows by `angle` degrees (clockwise on screen) around
    /// `pivot` (GUI pixels): GUI::matrix = T(pivot) R(angle) T(-pivot) x
    /// GUI::matrix, so calls add up.
    static void RotateAroundPivot(float angle, Vector2 pivot);
    /// Scales what follows around `pivot`; calls multiply the same way.
    static void ScaleAroundPivot(Vector2 scale, Vector2 pivot);
    /// Screen point (pixels, origin bottom-left) to GUI point (origin top-left), and back.
    static Vector2 ScreenToGUIPoint(Vector2 screen);
    static Vector2 GUIToScreenPoint(Vector2 gui);
};

}  // namespace fps
