#pragma once
/// Draws a UiPaintList over whatever the current framebuffer holds, through
/// Dear ImGui (its SDL2 and OpenGL 3 backends, running on the GLES 3 context
/// of the game window): flat and textured quads and fans, text from the
/// baked DejaVu atlas, clip rectangles. UI textures (Texture2D) are uploaded
/// on first use and again when their version changes; textures nobody holds
/// any more are freed.
///
/// Lives on the thread that owns the window's context; destroy it before the
/// window. Budget: a frame reuses ImGui's buffers; only new or changed
/// textures upload.

#include <cstdint>
#include <memory>
#include <string>

namespace fps {

class UiFonts;
class Window;
struct UiPaintList;

struct UiDrawStats {
    int items = 0;
    int textures = 0;
    int vertices = 0;
    /// Items left out because ImGui's 16-bit vertex limit was near.
    int dropped = 0;
};

class UiRenderer {
public:
    /// Sets up ImGui in the window's context with `fonts` (which must outlive
    /// the renderer). Returns nullptr and sets `error` when a backend fails.
    static std::unique_ptr<UiRenderer> Create(Window& window, const UiFonts& fonts, std::string* error = nullptr);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Draws `list` into the bound framebuffer of width x height pixels
    /// (the list's coordinates are scaled when it was built for another size).
    void Draw(const UiPaintList& list, int width, int height);

    const UiDrawStats& stats() const { return stats_; }
    /// UI textures currently uploaded.
    int uploadedTextures() const;

private:
    struct Impl;
    UiRenderer();
    std::unique_ptr<Impl> impl_;
    UiDrawStats stats_;
};

}  // namespace fps
