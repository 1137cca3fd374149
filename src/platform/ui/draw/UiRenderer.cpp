/*
 * Draws a paint list with Dear ImGui into the framebuffer that is bound when Draw is called.
 * Create sets up an ImGui context of its own on the font atlas of UiFonts, which must therefore
 * outlive the renderer. Draw turns the items into one background draw list, scaled from the list's
 * size to the target's, and submits it at the end. Textures are uploaded on first use, kept by id
 * across frames, and freed some time after their owner is gone. The GL context must be current
 * while drawing and on destruction.
 */
#include "platform/ui/draw/UiRenderer.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <SDL.h>

#include <algorithm>
#include <unordered_map>

#include "platform/engine/Debug.h"
#include "platform/render/Window.h"
#include "platform/ui/Texture2D.h"
#include "platform/ui/draw/UiFonts.h"
#include "platform/ui/draw/UiPaint.h"

namespace fps {

namespace {

// ImGui indexes each draw list with 16 bits; stop short of the limit.
constexpr int kVertexBudget = 60000;
// Synthetic italics: horizontal shift per pixel above the baseline.
constexpr float kSlant = 0.2f;
// Uploaded textures unused this many frames are freed when their owner is gone.
constexpr int kTextureIdleFrames = 120;

ImU32 Packed(Color c, bool opaque = false) {
    // Clamps, then rounds to the nearest step: 0.5 becomes 128.
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), opaque ? 255 : b(c.a));
}

struct GpuTexture {
    GLuint name = 0;
    uint32_t version = 0;
    // Weak, so the cache does not keep a texture alive; its expiry tells ForgetIdle that the owner
    // is gone.
    std::weak_ptr<const Texture2D> owner;
    int lastUsed = 0;
};

GLint WrapFor(TextureWrapMode m) {
    switch (m) {
        case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
        case TextureWrapMode::Repeat: return GL_REPEAT;
    }
    return GL_REPEAT;
}

}  // namespace

struct UiRenderer::Impl {
    const UiFonts* fonts = nullptr;
    ImGuiContext* context = nullptr;
    bool sdl = false, gl = false;
    std::unordered_map<uint32_t, GpuTexture> textures;
    // Counts Draw calls and serves as the clock for lastUsed.
    int frame = 0;

    // Takes things down in reverse order: the backends need the context, so it goes last. The
    // flags limit the shutdown to what was started, which also covers a Create that failed
    // halfway.
    ~Impl() {
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.name);
        if (context) {
            ImGui::SetCurrentContext(context);
            if (gl) ImGui_ImplOpenGL3_Shutdown();
            if (sdl) ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext(context);
        }
    }

    // Returns the GL name for a texture and uploads its pixels only when the entry is new or its
    // version has changed. Filter and wrap modes are applied in that same upload, not on a cache
    // hit.
    ImTextureID Texture(const std::shared_ptr<const Texture2D>& tex) {
        GpuTexture& t = textures[tex->id()];
        t.lastUsed = frame;
        if (t.name && t.version == tex->version()) return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t.name));
        if (!t.name) glGenTextures(1, &t.name);
        t.owner = tex;
        t.version = tex->version();
        glBindTexture(GL_TEXTURE_2D, t.name);
        // RGBA rows are a multiple of 4 bytes long, so alignment 4 reads them without gaps; it is
        // set here because the value is shared GL state.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Texture2D rows run from the bottom, as GL's do: v = 0 is row 0.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex->pixels32().data());
        const bool point = tex->filterMode == FilterMode::Point;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapFor(tex->wrapMode));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapFor(tex->wrapMode));
        return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t.name));
    }

    // An entry goes only when its owner is dead and it has been idle for long enough: last used in
    // frame 100, it is freed in frame 221 at the earliest.
    void ForgetIdle() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired() && frame - it->second.lastUsed > kTextureIdleFrames) {
                glDeleteTextures(1, &it->second.name);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, as the unique_ptr needs that to delete it.
UiRenderer::~UiRenderer() = default;

int UiRenderer::uploadedTextures() const { return static_cast<int>(impl_->textures.size()); }

std::unique_ptr<UiRenderer> UiRenderer::Create(Window& window, const UiFonts& fonts, std::string* error) {
    window.MakeCurrent();
    std::unique_ptr<UiRenderer> r(new UiRenderer());
    Impl& g = *r->impl_;
    g.fonts = &fonts;
    g.context = ImGui::CreateContext(fonts.atlas());
    ImGui::SetCurrentContext(g.context);
    ImGuiIO& io = ImGui::GetIO();
    // The game draws with ImGui but takes no input through it and keeps no files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    g.sdl = ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.nativeWindow()), window.glContext());
    // The GL backend starts only if the SDL one did. On failure the returning unique_ptr destroys
    // the half-built renderer.
    g.gl = g.sdl && ImGui_ImplOpenGL3_Init("#version 300 es");
    if (!g.gl) {
        if (error) *error = "the ImGui backends could not start";
        return nullptr;
    }
    return r;
}

void UiRenderer::Draw(const UiPaintList& list, int width, int height) {
    Impl& g = *impl_;
    ImGui::SetCurrentContext(g.context);
    ++g.frame;
    stats_ = {};
    // The SDL backend writes the window's size into io, so the target's size must be set after it
    // and before ImGui::NewFrame reads it.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Draw in the pixels of the target, whatever size the window is.
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui expects a positive time step, which two draws in quick succession might not give.
    if (io.DeltaTime <= 0) io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();

    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // Maps list pixels to target pixels: a list 1920 wide on a target 1280 wide scales x by 2/3.
    // An empty list size falls back to 1.
    const float sx = list.width > 0 ? static_cast<float>(width) / static_cast<float>(list.width) : 1.0f;
    const float sy = list.height > 0 ? static_cast<float>(height) / static_cast<float>(list.height) : 1.0f;
    auto P = [&](Vector2 p) { return ImVec2(p.x * sx, p.y * sy); };
    auto UV = [](Vector2 uv) { return ImVec2(uv.x, uv.y); };

    for (const UiPaintItem& item : list.items) {
        // Tested before each item, so the last one admitted may pass the budget; 60000 leaves
        // about 5500 vertices for it below the 16-bit limit. After that, the rest of the list is
        // counted as dropped.
        if (dl->VtxBuffer.Size > kVertexBudget) {
            ++stats_.dropped;
            continue;
        }
        const Rect& c = item.clip;
        // Each case leaves the switch by break, so the PopClipRect after it always matches this
        // push.
        dl->PushClipRect(ImVec2(c.x * sx, c.y * sy), ImVec2(c.xMax() * sx, c.yMax() * sy), true);
        const ImU32 col = Packed(item.color, item.opaque);
        switch (item.kind) {
            case UiPaintItem::Kind::Quad:
                if (item.texture) {
                    dl->AddImageQuad(g.Texture(item.texture), P(item.quad[0]), P(item.quad[1]), P(item.quad[2]),
                                     P(item.quad[3]), UV(item.quadUv[0]), UV(item.quadUv[1]), UV(item.quadUv[2]),
                                     UV(item.quadUv[3]), col);
                    ++stats_.textures;
                } else {
                    dl->AddQuadFilled(P(item.quad[0]), P(item.quad[1]), P(item.quad[2]), P(item.quad[3]), col);
                }
                break;
            case UiPaintItem::Kind::Fan: {
                const int n = static_cast<int>(item.fan.size());
                if (n < 3) break;
                const bool textured = item.texture != nullptr;
                // Pushed before the reserve, so that the triangles land in a draw command that
                // uses this texture.
                if (textured) dl->PushTextureID(g.Texture(item.texture));
                // Flat shapes sample the atlas's white pixel, which lets the colour through
                // unchanged.
                const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
                // Must match exactly what is written below: 5 points make 3 triangles, so 9
                // indices and 5 vertices.
                dl->PrimReserve((n - 2) * 3, n);
                // Read before the vertices are written, since PrimWriteVtx advances the counter.
                const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
                for (int i = 0; i < n; ++i)
                    dl->PrimWriteVtx(P(item.fan[static_cast<size_t>(i)]),
                                     textured ? UV(item.fanUv[static_cast<size_t>(i)]) : white, col);
                // Each triangle joins the centre to two neighbouring rim points: 0-1-2, 0-2-3 and
                // so on.
                for (int i = 1; i + 1 < n; ++i) {
                    dl->PrimWriteIdx(base);
                    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
                    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
                }
                if (textured) {
                    dl->PopTextureID();
                    ++stats_.textures;
                }
                break;
            }
            case UiPaintItem::Kind::Text: {
                if (item.text.empty()) break;
                // Glyph size follows the vertical scale alone, and the face is chosen for the
                // final size on the target.
                const float px = item.pixels * sy;
                ImFont* font = g.fonts->Face(px, item.bold, item.italic);
                const ImVec2 at = P(item.position);
                // Marks where this item's vertices begin, so the slant leaves earlier items alone.
                const int first = dl->VtxBuffer.Size;
                dl->AddText(font, px, at, col, item.text.data(), item.text.data() + item.text.size());
                if (item.italic) {
                    // No oblique face ships with the core fonts: slant the glyphs about the baseline.
                    const float baseline = at.y + px * (font->Ascent / font->FontSize);
                    for (int i = first; i < dl->VtxBuffer.Size; ++i) {
                        ImDrawVert& v = dl->VtxBuffer[i];
                        // A point 10 pixels above the baseline moves 2 to the right; parts below
                        // it move left.
                        v.pos.x += (baseline - v.pos.y) * kSlant;
                    }
                }
                break;
            }
        }
        dl->PopClipRect();
        ++stats_.items;
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    stats_.vertices = dl->VtxBuffer.Size;
    // Comes after rendering, because the draw data refers to textures by their GL names.
    g.ForgetIdle();
}

}  // namespace fps
