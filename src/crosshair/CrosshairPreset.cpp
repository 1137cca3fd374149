/*
 * Turns a spread into rectangles around the screen centre. DrawElementsLayout is the way in: it
 * checks the hide states, refreshes the centre, updates the angle, rotates the GUI matrix and then
 * lets the subclass lay out its parts in OnElementsGUI. Those parts all end in the last
 * DrawElement overload, which does the painting. Initialize has to come first, since it supplies
 * the controller and fills in textures that are not set.
 */
#include "crosshair/CrosshairPreset.h"

#include <cstdint>

#include "platform/engine/Time.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Screen.h"

namespace fps {

Vector2 CrosshairUtility::GetScreenCenter() {
    return {static_cast<float>(Screen::width() / 2), static_cast<float>(Screen::height() / 2)};
}

void CrosshairPreset::Initialize(ControllerBase* controller) {
    m_controller = controller;
    m_screenCenter = CrosshairUtility::GetScreenCenter();
}

void CrosshairPreset::DrawElementsLayout(float spread) {
    // Any shared bit hides the preset: a mask of 6 hides it in state 2. Without a controller the
    // mask has no effect. A hidden preset returns before its rotation advances, so it resumes at
    // the same angle.
    if (hideState != ControllerState::None && m_controller) {
        const auto state = static_cast<std::int32_t>(m_controller->GetState());
        if ((state & static_cast<std::int32_t>(hideState)) != 0) return;
    }
    // Taken at every draw: the window may have been resized or gone full screen.
    m_screenCenter = CrosshairUtility::GetScreenCenter();
    ProcesssingRotation();
    // The matrix is left rotated on return; restoring it is up to the caller.
    GUIUtility::RotateAroundPivot(m_updatedAngle, m_screenCenter);
    OnElementsGUI(spread);
}

void CrosshairPreset::ProcesssingRotation() {
    switch (rotationSide) {
        case RotationSide::Right: m_updatedAngle += rotationSpeed * Time::deltaTime(); break;
        case RotationSide::Left: m_updatedAngle -= rotationSpeed * Time::deltaTime(); break;
        case RotationSide::None:
            if (m_updatedAngle != angle) m_updatedAngle = angle;
            // Skips the wrap below, so a fixed angle of 400 stays 400.
            return;
    }
    // 360 and -360 look the same, so the restart is not seen as a turn. The overshoot is dropped:
    // 361 becomes -360, not -359.
    m_updatedAngle = AMath::Loop(m_updatedAngle, -360, 360);
}

void CrosshairPreset::DrawElement(const CrosshairElement& element, const Rect& position) {
    DrawElement(element, position.x, position.y, position.width, position.height);
}

// Takes the size from the arguments and not from the element, which lets the side bars pass theirs
// swapped. Only the offsets, colours, outline and visibility come from the element.
void CrosshairPreset::DrawElement(const CrosshairElement& element, float x, float y, float width, float height) {
    DrawElement(element.texture, Rect(x + element.xPositionOffset, y + element.yPositionOffset, width, height),
                element.color, element.outlineAmount, element.outlineColor, element.visible);
}

void CrosshairPreset::DrawElement(const std::shared_ptr<Texture2D>& texture, const Rect& position, Color color,
                                  float outlineAmount, Color outlineColor, bool visible) {
    if (!visible) return;
    m_storedColor = GUI::color();
    // The outline is the same texture drawn larger underneath, so it must come before the fill. A
    // 3 x 15 bar with outline 1 gets a 5 x 17 rectangle behind it.
    if (outlineAmount > 0) {
        GUI::setColor(outlineColor);
        GUI::DrawTexture(Rect(position.x - outlineAmount, position.y - outlineAmount,
                              position.width + 2 * outlineAmount, position.height + 2 * outlineAmount),
                         texture);
    }
    GUI::setColor(color);
    GUI::DrawTexture(position, texture);
    // Puts the earlier tint back so it does not colour whatever is drawn next.
    GUI::setColor(m_storedColor);
}

std::shared_ptr<Texture2D> CrosshairPreset::CreateSquadTexture(Color color) {
    auto t = std::make_shared<Texture2D>(1, 1);
    t->SetPixel(0, 0, color);
    t->Apply();
    return t;
}

void DefaultCrosshairPreset::Initialize(ControllerBase* controller) {
    CrosshairPreset::Initialize(controller);
    // White lets the element's own colour come through unchanged as the tint. Textures already set
    // are kept, so calling this again is harmless to them.
    for (CrosshairElement* e : {&upElement, &downElement, &leftElement, &rightElement, &centerPoint})
        if (!e->texture) e->texture = CreateSquadTexture(Color::white);
}

void DefaultCrosshairPreset::OnElementsGUI(float spread) {
    const auto W = static_cast<float>(Screen::width());
    const auto H = static_cast<float>(Screen::height());
    const CrosshairElement& u = upElement;
    const CrosshairElement& d = downElement;
    const CrosshairElement& l = leftElement;
    const CrosshairElement& r = rightElement;
    const CrosshairElement& c = centerPoint;
    // Each bar moves by half the spread, so the gap between opposite bars equals the spread. At
    // 1280 x 720 with spread 40, a 3 x 15 up bar spans y 325 to 340 and the down bar starts at
    // 380.
    DrawElement(u, Rect((W - u.width) * 0.5f, (H - spread) * 0.5f - u.height, u.width, u.height));
    DrawElement(d, Rect((W - d.width) * 0.5f, (H + spread) * 0.5f, d.width, d.height));
    // Height runs along x here and width along y: in the same example a 3 x 15 left bar spans x
    // 605 to 620 and is 3 px tall.
    DrawElement(l, Rect((W - spread) * 0.5f - l.height, (H - l.width) * 0.5f, l.height, l.width));
    DrawElement(r, Rect((W + spread) * 0.5f, (H - r.width) * 0.5f, r.height, r.width));
    DrawElement(c, Rect((W - c.width) * 0.5f, (H - c.height) * 0.5f, c.width, c.height));
}

void TickRingCrosshairPreset::Initialize(ControllerBase* controller) {
    CrosshairPreset::Initialize(controller);
    for (CrosshairElement* e : {&tick, &centerPoint})
        if (!e->texture) e->texture = CreateSquadTexture(Color::white);
}

void TickRingCrosshairPreset::OnElementsGUI(float spread) {
    const auto W = static_cast<float>(Screen::width());
    const auto H = static_cast<float>(Screen::height());
    // The lower limit also prevents a division by zero in the angle below.
    const int n = tickCount < 1 ? 1 : (tickCount > 64 ? 64 : tickCount);
    const Matrix4x4 before = GUI::matrix();
    // Each tick is the up bar turned by its share of the circle.
    for (int i = 0; i < n; ++i) {
        // The turns build up in the matrix, so each step is one share and not i shares: with 8
        // ticks, 45 degrees each time, reaching 315 at the last.
        if (i > 0) GUIUtility::RotateAroundPivot(360.0f / static_cast<float>(n), screenCenter());
        DrawElement(tick, Rect((W - tick.width) * 0.5f, (H - spread) * 0.5f - tick.height, tick.width, tick.height));
    }
    // Undoes the ticks' turns but keeps the preset's own rotation, which was already in `before`,
    // for the centre point.
    GUI::setMatrix(before);
    DrawElement(centerPoint, Rect((W - centerPoint.width) * 0.5f, (H - centerPoint.height) * 0.5f,
                                  centerPoint.width, centerPoint.height));
}

}  // namespace fps
