/*
 * Keeps the screen values in one shared state and decides who may change them. Without a host a
 * resolution request writes the state directly; with one it is only forwarded, and the size
 * changes once SetCurrentResolution reports it. Physical sizes go through effectiveDpi, which
 * estimates a density when none is known.
 */
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Debug.h"

namespace fps {
namespace {

constexpr float kPhoneShortSideInches = 2.6f;

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    bool fullScreen = true;
    float dpi = Screen::kDefaultDpi;
    float safeMargin = 0;
    int targetFrameRate = -1;
    int requests = 0;
    ScreenHost* host = nullptr;
};

// Built on first use, so static initialisers elsewhere can already call Screen.
ScreenState& State() {
    static ScreenState s;
    return s;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
bool Screen::fullScreen() { return State().fullScreen; }
void Screen::setFullScreen(bool value) { SetResolution(State().width, State().height, value); }
float Screen::dpi() { return State().dpi; }

float Screen::effectiveDpi() {
    const ScreenState& s = State();
    if (s.dpi > 0) return s.dpi;
    // A 720 pixel short side gives about 277 dpi, so 9 mm come to about 98 pixels.
    return static_cast<float>(std::min(s.width, s.height)) / kPhoneShortSideInches;
}

float Screen::PixelsForMillimetres(float millimetres) { return millimetres / 25.4f * effectiveDpi(); }

float Screen::safeMargin() {
    const ScreenState& s = State();
    // Capped on reading, not on setting, so the limit follows later size changes: 400 at width
    // 1280 reads as 320.
    return std::min(s.safeMargin, 0.25f * static_cast<float>(s.width));
}

// NaN and infinity also become 0.
void Screen::SetSafeMargin(float pixels) { State().safeMargin = std::isfinite(pixels) && pixels > 0 ? pixels : 0; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) {
        Debug::LogError("Screen.SetResolution: invalid size " + std::to_string(width) + " x " +
                        std::to_string(height));
        return;
    }
    ScreenState& s = State();
    // Counts forwarded requests too, whether or not the host grants them.
    ++s.requests;
    if (s.host) {
        s.host->OnResolutionRequest(width, height, fullScreen);
        return;
    }
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
}

int Screen::targetFrameRate() { return State().targetFrameRate; }

void Screen::setTargetFrameRate(int framesPerSecond) {
    ScreenState& s = State();
    // Normalised before the comparison, so going from 0 to -5 does not notify the host again.
    int v = framesPerSecond > 0 ? framesPerSecond : -1;
    if (v == s.targetFrameRate) return;
    s.targetFrameRate = v;
    if (s.host) s.host->OnTargetFrameRateChanged(v);
}

void Screen::SetHost(ScreenHost* host) { State().host = host; }

// Neither counts as a request nor calls the host, so a host can report from inside
// OnResolutionRequest without looping.
void Screen::SetCurrentResolution(int width, int height) {
    State().width = width < 1 ? 1 : width;
    State().height = height < 1 ? 1 : height;
}

void Screen::SetCurrentFullScreen(bool fullScreen) { State().fullScreen = fullScreen; }

void Screen::SetDpi(float dotsPerInch) { State().dpi = dotsPerInch > 0 ? dotsPerInch : 0; }

int Screen::resolutionRequestCount() { return State().requests; }

// Also drops the host pointer, without notifying the host.
void Screen::ResetForTests() { State() = ScreenState{}; }

}  // namespace fps
