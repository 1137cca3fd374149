#pragma once
/// The screen: size in pixels, full-screen flag, dots per inch and the frame
/// rate target. The values live here; a window backend, when there is one,
/// installs a ScreenHost that applies resolution requests and reports the
/// real size back. With no host (headless) requests apply at once.
///
/// The frame rate target lives here as Screen::targetFrameRate (-1 = the
/// platform default; the main loop reads it).
///
/// Threads: main thread only.

namespace fps {

/// The window backend's side of the screen service.
class ScreenHost {
public:
    virtual ~ScreenHost() = default;
    /// The game asked for this size (pixels, both >= 1). The host changes the
    /// window or display mode as far as it can and reports the size it got
    /// with Screen::SetCurrentResolution (possibly later).
    virtual void OnResolutionRequest(int width, int height, bool fullScreen) = 0;
    /// The frame rate target changed (-1 = platform default).
    virtual void OnTargetFrameRateChanged(int /*framesPerSecond*/) {}
};

class Screen {
public:
    /// Headless default size.
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    /// Headless default density; the backend reports the device's.
    static constexpr float kDefaultDpi = 96.0f;

    /// Current drawable size in pixels (>= 1).
    static int width();
    static int height();
    static bool fullScreen();
    /// Same as SetResolution(width(), height(), value).
    static void setFullScreen(bool value);
    /// Dots per inch of the display; 0 when unknown.
    static float dpi();
    /// The density sizes in millimetres are worked out with: dpi() when
    /// known, else that of a phone held sideways, its shorter side taken as
    /// 2.6 inches. Guessing the small screen can only err towards touch
    /// targets that are too big, never too small to hit.
    static float effectiveDpi();
    /// Screen pixels that make `millimetres` on the display (effectiveDpi).
    static float PixelsForMillimetres(float millimetres);

    /// Pixels kept clear at the left and at the right edge for a display
    /// cut-out (a phone's camera notch in landscape); 0 unless set. Root
    /// canvases lay their contents out inside it, backdrops still cover it.
    static float safeMargin();
    /// Values below 0 count as 0; at most a quarter of the width is kept clear.
    static void SetSafeMargin(float pixels);

    /// Asks for a new size in pixels. Sizes below 1 are refused (logged).
    /// Headless, the size changes at once; with a host, when the host reports it.
    static void SetResolution(int width, int height, bool fullScreen);

    /// Frames per second the main loop aims for; -1 = the platform default.
    static int targetFrameRate();
    /// Values <= 0 mean the platform default (stored as -1).
    static void setTargetFrameRate(int framesPerSecond);

    // ---- Backend side ----
    /// Installs the window backend (not owned); nullptr goes back to headless.
    static void SetHost(ScreenHost* host);
    /// The real size the backend has (pixels; values below 1 become 1).
    static void SetCurrentResolution(int width, int height);
    static void SetCurrentFullScreen(bool fullScreen);
    static void SetDpi(float dotsPerInch);

    /// Number of SetResolution calls accepted since start (or the last reset).
    static int resolutionRequestCount();

    /// Back to the headless defaults with no host (tests).
    static void ResetForTests();
};

}  // namespace fps
