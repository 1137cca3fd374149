/*
 * Records immediate-mode draw calls into one shared state that a painter or test reads later.
 * BeginPass empties the list and resets colour, matrix and depth; each draw stores a copy of the
 * values in force; EndPass closes the pass and sorts the list. The state setters and GUIUtility
 * change only what later draws record.
 */
#include "platform/ui/GUI.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Screen.h"

namespace fps {
namespace {

struct GuiState {
    Color color = Color::white;
    Matrix4x4 matrix = Matrix4x4::identity;
    float angle = 0;
    Vector2 pivot;
    int depth = 0;
    bool inPass = false;
    bool warnedOutside = false;
    std::vector<GuiDraw> draws;

    // Leaves the list and the pass flags alone; callers set those themselves.
    void ResetPassState() {
        color = Color::white;
        matrix = Matrix4x4::identity;
        angle = 0;
        pivot = Vector2();
        depth = 0;
    }
};

// Built on the first call, so it does not depend on the order in which static objects of other
// files are initialised.
GuiState& State() {
    static GuiState s;
    return s;
}

bool CanDraw() {
    GuiState& s = State();
    if (s.inPass) return true;
    if (!s.warnedOutside) {
        s.warnedOutside = true;
        Debug::LogWarning("GUI: a draw outside the GUI pass was ignored (draw from OnGUI)");
    }
    return false;
}

void Layout(GuiDraw& d, ScaleMode mode, float aspect) {
    d.drawRect = d.rect;
    d.uv = Rect(0, 0, 1, 1);
    // Empty rectangles and non-positive aspects stop here, before the divisions below.
    if (mode == ScaleMode::StretchToFill || d.rect.width <= 0 || d.rect.height <= 0 || aspect <= 0) return;
    float destAspect = d.rect.width / d.rect.height;
    if (mode == ScaleMode::ScaleToFit) {
        // For a 200 x 100 rectangle (aspect 2), an image of aspect 4 gets height 200 / 4 = 50,
        // centred 25 down; one of aspect 1 gets width 100, centred 50 across.
        if (aspect > destAspect) {
            float h = d.rect.width / aspect;
            d.drawRect = Rect(d.rect.x, d.rect.y + (d.rect.height - h) * 0.5f, d.rect.width, h);
        } else {
            float w = d.rect.height * aspect;
            d.drawRect = Rect(d.rect.x + (d.rect.width - w) * 0.5f, d.rect.y, w, d.rect.height);
        }
    } else {  // ScaleAndCrop
        // The rectangle stays whole and the sampled part shrinks: in the same 200 x 100 rectangle,
        // aspect 4 samples the middle half of the width (x 0.25, width 0.5), and aspect 1 the
        // middle half of the height.
        if (aspect > destAspect) {
            float stretch = destAspect / aspect;
            d.uv = Rect((1 - stretch) * 0.5f, 0, stretch, 1);
        } else {
            float stretch = aspect / destAspect;
            d.uv = Rect(0, (1 - stretch) * 0.5f, 1, stretch);
        }
    }
}

void FillCommon(GuiDraw& d) {
    const GuiState& s = State();
    d.color = s.color;
    d.angle = s.angle;
    d.pivot = s.pivot;
    d.matrix = s.matrix;
    d.depth = s.depth;
}

}  // namespace

Color GUI::color() { return State().color; }
void GUI::setColor(Color c) { State().color = c; }

const Matrix4x4& GUI::matrix() { return State().matrix; }

void GUI::setMatrix(const Matrix4x4& m) {
    GuiState& s = State();
    s.matrix = m;
    // The matrix's own turn and fixed point, so a restored matrix also
    // restores what the draws report.
    s.angle = std::atan2(m(1, 0), m(0, 0)) * Mathf::Rad2Deg;
    // The pivot p is the point the matrix leaves in place, p = M p + t, so (I - M) p = t is solved
    // by Cramer's rule. A 90 degree turn about (10, 0) has t = (10, -10) and det 2, which gives
    // back (10, 0).
    float a = 1 - m(0, 0), b = -m(0, 1), c = -m(1, 0), d = 1 - m(1, 1);
    float det = a * d - b * c;
    // A matrix with no turn or scale, such as a pure translation, has no single fixed point, and
    // dividing would blow up.
    if (std::fabs(det) < 1e-6f) {
        s.pivot = Vector2();
    } else {
        float tx = m(0, 3), ty = m(1, 3);
        s.pivot = Vector2((d * tx - b * ty) / det, (a * ty - c * tx) / det);
    }
}

int GUI::depth() { return State().depth; }
void GUI::setDepth(int d) { State().depth = d; }

void GUI::DrawTexture(const Rect& position, const std::shared_ptr<Texture2D>& texture, ScaleMode scaleMode,
                      bool alphaBlend, float imageAspect) {
    if (!CanDraw()) return;
    if (!texture) {
        Debug::LogWarning("GUI.DrawTexture: null texture");
        return;
    }
    GuiState& s = State();
    s.draws.emplace_back();
    // The reference holds only until the list grows again, so nothing may be appended before
    // FillCommon.
    GuiDraw& d = s.draws.back();
    d.kind = GuiDrawKind::Texture;
    d.textureId = texture->id();
    d.texture = texture;
    d.rect = position;
    d.scaleMode = scaleMode;
    d.alphaBlend = alphaBlend;
    float aspect = imageAspect > 0 ? imageAspect : static_cast<float>(texture->width()) / texture->height();
    Layout(d, scaleMode, aspect);
    FillCommon(d);
}

void GUI::Label(const Rect& position, std::string_view text) {
    if (!CanDraw()) return;
    GuiState& s = State();
    s.draws.emplace_back();
    GuiDraw& d = s.draws.back();
    d.kind = GuiDrawKind::Label;
    d.rect = position;
    d.drawRect = position;
    // Copied because the caller's view may not outlive the pass.
    d.text.assign(text);
    FillCommon(d);
}

const std::vector<GuiDraw>& GUI::drawList() { return State().draws; }

void GUI::BeginPass() {
    GuiState& s = State();
    s.draws.clear();
    s.ResetPassState();
    s.inPass = true;
    // Rearms the warning, so the gap after this pass can log once more.
    s.warnedOutside = false;
}

void GUI::EndPass() {
    GuiState& s = State();
    s.inPass = false;
    // The sort must be stable to keep call order within a depth: depths 0, 5, 0 become 5, 0, 0
    // with the last call painted on top.
    std::stable_sort(s.draws.begin(), s.draws.end(),
                     [](const GuiDraw& a, const GuiDraw& b) { return a.depth > b.depth; });
}

bool GUI::inPass() { return State().inPass; }

void GUI::ResetForTests() {
    GuiState& s = State();
    s.draws.clear();
    s.ResetPassState();
    s.inPass = false;
    s.warnedOutside = false;
}

void GUIUtility::RotateAroundPivot(float angle, Vector2 pivot) {
    GuiState& s = State();
    Vector3 p(pivot.x, pivot.y, 0);
    Matrix4x4 turn = Matrix4x4::Translate(p) * Matrix4x4::Rotate(Quaternion::Euler(0, 0, angle)) *
                     Matrix4x4::Translate(Vector3(-pivot.x, -pivot.y, 0));
    // The turn is multiplied on the left, so it acts after the existing matrix and the pivot is a
    // point in final GUI pixels, untouched by earlier scales.
    s.matrix = turn * s.matrix;
    // The sum is not wrapped: two turns of 270 record 540, while setMatrix reports at most 180
    // either way.
    s.angle += angle;
    s.pivot = pivot;
}

void GUIUtility::ScaleAroundPivot(Vector2 scale, Vector2 pivot) {
    GuiState& s = State();
    Matrix4x4 m = Matrix4x4::Translate(Vector3(pivot.x, pivot.y, 0)) *
                  Matrix4x4::Scale(Vector3(scale.x, scale.y, 1)) *
                  Matrix4x4::Translate(Vector3(-pivot.x, -pivot.y, 0));
    // The recorded angle and pivot stay as they are, since they describe turns only.
    s.matrix = m * s.matrix;
}

// Both directions are the same flip: at height 720, y 700 becomes 20 and 20 becomes 700.
Vector2 GUIUtility::ScreenToGUIPoint(Vector2 screen) { return {screen.x, Screen::height() - screen.y}; }
Vector2 GUIUtility::GUIToScreenPoint(Vector2 gui) { return {gui.x, Screen::height() - gui.y}; }

}  // namespace fps
