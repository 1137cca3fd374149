#pragma once
/// The OpenGL ES 3.0 renderer: meshes lit by one sun with a sky-coloured
/// ambient term, lamps, distance fog, one percentage-closer-filtered shadow
/// map from the sun, a gradient sky, and additive or alpha-blended billboard
/// particles. Each surface is shaded by a program built for just the features
/// it uses (texture, pattern, shadow, lamps, fog), built when first drawn.
/// Skinned meshes move their vertices by a joint palette of up to 32 matrices
/// (uniforms), one draw each; the shadow pass draws their coarse copies.
/// Optional multisample anti-aliasing resolves into the output once per frame
/// (straight into the window where the driver allows).
/// One glDrawElementsInstanced per mesh + material and camera (per mesh in
/// the shadow pass), one draw per particle system and camera, one for the sky.
///
/// Lives on the thread that owns the window's context, and must be destroyed
/// before the window.

#include <memory>
#include <string>

#include "platform/render/Renderer.h"

namespace fps {

class Window;

class GlesRenderer final : public Renderer {
public:
    /// Builds shaders and buffers in the window's (current) context. Returns
    /// nullptr and sets `error` when a shader does not compile or link.
    static std::unique_ptr<GlesRenderer> Create(Window& window, std::string* error = nullptr);
    ~GlesRenderer() override;

    int DrawableWidth() const override;
    int DrawableHeight() const override;
    bool IsHeadless() const override { return false; }
    /// Reads the back buffer (call after Render, before Window::SwapBuffers).
    bool ReadPixels(Image& out) override;
    /// Waits until the GPU has finished every command issued (benchmarks, tools).
    void Finish();
    /// Builds every lit program now instead of when first drawn; false, with
    /// the first failure in `error`, if one does not build.
    bool BuildEveryLitProgram(std::string* error = nullptr);
    /// The first GL error seen since creation, 0 if none (also logged once).
    unsigned firstGlError() const;
    /// Draws into an offscreen framebuffer of width x height pixels (not
    /// owned) instead of the window; framebuffer 0 goes back to the window.
    /// DrawableWidth/Height and ReadPixels follow the output.
    void SetOutput(unsigned framebuffer, int width, int height);
    unsigned outputFramebuffer() const { return outputFbo_; }
    /// Draws each frame into a multisampled buffer of `samples` (clamped to
    /// the device's maximum; below 2 is off) and resolves it into the output.
    void SetAntiAliasing(int samples) override;

protected:
    bool UploadMesh(uint32_t slot, const MeshData& mesh, const std::vector<uint32_t>& shadowIndices) override;
    void ReleaseMesh(uint32_t slot) override;
    bool UploadTexture(uint32_t slot, const Image& image) override;
    void ReleaseTexture(uint32_t slot) override;
    int Execute(const FrameDesc& frame, const FramePlan& plan) override;

private:
    struct Impl;
    explicit GlesRenderer(Window& window);
    Window& window_;
    std::unique_ptr<Impl> impl_;
    unsigned outputFbo_ = 0;
    int outputWidth_ = 0, outputHeight_ = 0;
};

}  // namespace fps
