#pragma once
/// Offscreen framebuffers for the GLES renderer: the game draws its 3D view
/// at a reduced resolution (render scale, low-memory devices) into one and
/// scales it up to the screen, the way a phone's compositor scales a small
/// back buffer. Needs the window's GL context current for every call.

#include "platform/render/Image.h"

namespace fps {

class RenderTarget {
public:
    RenderTarget() = default;
    /// Frees the GL objects (the context must still be current).
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// Colour (RGBA8) and depth-stencil storage of width x height pixels,
    /// each clamped to 1..8192. Keeps the storage when the size is unchanged.
    /// False (and logged) when the driver reports an incomplete framebuffer.
    bool Resize(int width, int height);
    void Release();

    /// GL framebuffer name; 0 before the first Resize.
    unsigned framebuffer() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

/// Copies the colour of framebuffer `src` (0 = the window) onto the whole of
/// `dst` with linear filtering, scaling as needed. Sizes in pixels.
void BlitColor(unsigned src, int srcWidth, int srcHeight, unsigned dst, int dstWidth, int dstHeight);

/// Binds framebuffer `fbo` (0 = the window) for drawing over all of its
/// width x height pixels.
void BindFramebuffer(unsigned fbo, int width, int height);

/// Reads the colour of framebuffer `fbo` (0 = the window's back buffer) into
/// `out`, rows from the top. False when the size is empty or GL fails.
bool ReadFramebuffer(unsigned fbo, int width, int height, Image& out);

}  // namespace fps
