/*
 * Owns an offscreen framebuffer with colour and depth-stencil renderbuffers, and binds, scales and
 * reads framebuffers by GL name. A caller sizes the target, binds it through BindFramebuffer and
 * draws, then BlitColor copies the result elsewhere or ReadFramebuffer brings the pixels to the
 * CPU. The functions share the current context's GL state and don't restore earlier bindings, so
 * bind again before drawing after a rebuild, a blit or a read.
 */
#include "platform/render/RenderTarget.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"

namespace fps {

RenderTarget::~RenderTarget() { Release(); }

// Zeroing the names makes a second call harmless and forces the next Resize to rebuild, since its
// early return needs a non-zero fbo_.
void RenderTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool RenderTarget::Resize(int width, int height) {
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    // Compares clamped sizes, so repeated requests for 10000 x 500 settle on 8192 x 500 and keep
    // the storage.
    if (fbo_ && width == width_ && height == height_) return true;
    Release();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    // One packed renderbuffer serves both the depth and the stencil attachment.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // The check applies to the bound framebuffer, so it has to come before the unbind.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError("Render target " + std::to_string(width) + " x " + std::to_string(height) +
                        " is incomplete (status " + std::to_string(status) + ")");
        Release();
        return false;
    }
    // The size is recorded only on success; after a failure it stays 0 x 0 and the next Resize
    // tries again.
    width_ = width;
    height_ = height;
    return true;
}

void BlitColor(unsigned src, int srcWidth, int srcHeight, unsigned dst, int dstWidth, int dstHeight) {
    if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) return;
    // The scissor test clips blits in GLES 3.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
    // Equal sizes map pixel to pixel and need no filter; 640 x 360 onto 1280 x 720 is blended
    // linearly.
    const bool same = srcWidth == dstWidth && srcHeight == dstHeight;
    glBlitFramebuffer(0, 0, srcWidth, srcHeight, 0, 0, dstWidth, dstHeight, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    // GL_FRAMEBUFFER sets the read and draw targets together, ending the split made above.
    glBindFramebuffer(GL_FRAMEBUFFER, dst);
}

void BindFramebuffer(unsigned fbo, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
}

bool ReadFramebuffer(unsigned fbo, int width, int height, Image& out) {
    out = Image();
    if (width <= 0 || height <= 0) return false;
    // Drains errors left by earlier calls, so the check after glReadPixels doesn't blame this read
    // for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // RGBA rows are always a multiple of 4 bytes, so this alignment adds no padding and raw is
    // exactly filled.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out = Image(width, height);
    const size_t row = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first, so rows are flipped: with height 3, output row 0 comes from
    // raw row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[static_cast<size_t>(height - 1 - y) * row], row, &out.pixels[static_cast<size_t>(y) * row]);
    return true;
}

}  // namespace fps
