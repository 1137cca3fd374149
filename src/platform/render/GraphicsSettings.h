#pragma once
/// The player's graphics settings, kept in the saved-progress store under
/// the platform's own keys (never the game's):
///
///   gfx.frameCap     int    30 or 60 frames per second (default 60)
///   gfx.renderScale  float  0.5..1, share of the screen resolution the 3D
///                           view is drawn at, then scaled up (default 1)
///   gfx.quality      int    0 low, 1 medium, 2 high (default 2):
///                           low: no shadows, no anti-aliasing, no clouds,
///                           no lamp (point) lights, 0.35 of the particles;
///                           medium: 4x MSAA, 512-texel shadows (one
///                           filtered tap a pixel), the kMaxPointLights
///                           lamps nearest the view, 0.65 of the
///                           particles; high: as medium with 1024-texel
///                           shadows (four taps) and every particle.
///                           Surface textures (one sample a pixel, as the
///                           flat patterns cost before) and the contact
///                           shade baked into level vertices stay on every
///                           level.
///   gfx.vsync        int    0 or 1 (default 1)
///   gfx.safeMargin   float  0..12 millimetres kept clear at the left and
///                           right edges for a display cut-out (default 0
///                           on the desktop, 4 on Android)
///
/// Out-of-range values read back clamped (a frame cap other than 30 reads 60).

namespace fps {

enum class GraphicsQuality { Low = 0, Medium = 1, High = 2 };

struct GraphicsSettings {
    static constexpr const char* kFrameCapKey = "gfx.frameCap";
    static constexpr const char* kRenderScaleKey = "gfx.renderScale";
    static constexpr const char* kQualityKey = "gfx.quality";
    static constexpr const char* kVsyncKey = "gfx.vsync";
    static constexpr const char* kSafeMarginKey = "gfx.safeMargin";
#if defined(__ANDROID__)
    static constexpr float kDefaultSafeMargin = 4.0f;
#else
    static constexpr float kDefaultSafeMargin = 0.0f;
#endif

    /// Frames per second, 30 or 60.
    int frameCap = 60;
    /// 0.5..1.
    float renderScale = 1.0f;
    GraphicsQuality quality = GraphicsQuality::High;
    bool vsync = true;
    /// Millimetres, 0..12.
    float safeMargin = kDefaultSafeMargin;

    /// Reads the store (missing keys keep the defaults).
    static GraphicsSettings Load();
    /// Writes every key (values clamped first).
    void Save() const;
    /// The same settings with every value in its range.
    GraphicsSettings Clamped() const;

    /// Shadow map from the sun at this quality: off on Low.
    bool shadows() const { return quality != GraphicsQuality::Low; }
    /// Largest shadow map, texels: 512 on Medium, 1024 on High.
    int shadowResolution() const { return quality == GraphicsQuality::High ? 1024 : 512; }
    /// Four filtered shadow taps a pixel on High, one on Medium (its own
    /// bilinear filter still softens the edge by a texel).
    bool softShadows() const { return quality == GraphicsQuality::High; }
    /// Multiplier of particle emission and caps: 0.35, 0.65, 1.
    float particleScale() const;
    /// Multisample anti-aliasing, samples per pixel: none on Low, 4 on Medium and High.
    int antiAliasingSamples() const { return quality == GraphicsQuality::Low ? 0 : 4; }
    /// Lamps' point lights: off on Low.
    bool pointLights() const { return quality != GraphicsQuality::Low; }
};

}  // namespace fps
