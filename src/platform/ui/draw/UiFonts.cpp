#include "platform/ui/draw/UiFonts.h"

#include <imgui.h>

#include <SDL.h>

#include <cstdlib>
#include <system_error>

#include "platform/engine/Content.h"
#include "platform/engine/Debug.h"

namespace fps {

namespace {

constexpr const char* kRegular = "DejaVuSans.ttf";
constexpr const char* kBold = "DejaVuSans-Bold.ttf";

// Pixel heights baked per face: the HUD reads from 14 px on a small phone to
// about 100 px for titles at 2340 x 1080. Bold stops at 64 px (big bold is
// rare), which keeps the atlas at 1024 x 2048.
constexpr float kSizes[] = {14, 18, 24, 32, 44, 64, 96};
constexpr float kBoldSizes[] = {14, 18, 24, 32, 44, 64};

#ifndef FPS_ANDROID
bool HasFonts(const std::filesystem::path& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::exists(dir / kRegular, ec);
}
#endif

}  // namespace

std::filesystem::path FindFontFolder() {
#ifdef FPS_ANDROID
    // Packed in the APK's assets beside content/, read through SDL.
    return "fonts";
#else
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path beside = std::filesystem::path(base) / "fonts";
        SDL_free(base);
        if (HasFonts(beside)) return beside;
    }
    if (const char* env = std::getenv("FRONTLINE_FONT_DIR"); env && HasFonts(env)) return env;
#ifdef FPS_SYSTEM_FONT_DIR
    if (HasFonts(FPS_SYSTEM_FONT_DIR)) return FPS_SYSTEM_FONT_DIR;
#endif
    return {};
#endif
}

UiFonts::UiFonts(const std::filesystem::path& folder) : atlas_(std::make_unique<ImFontAtlas>()) {
    folder_ = folder.empty() ? FindFontFolder() : folder;
    // The faces are read like any content (through SDL on Android) and baked from memory.
    if (folder_.empty() || !ReadTextFile(folder_ / kRegular, faces_[0])) {
        Debug::LogWarning("UI: DejaVu Sans not found (install fonts-dejavu-core or set FRONTLINE_FONT_DIR); "
                          "text uses the small built-in font");
        folder_.clear();
    }
    ImFontAtlas& a = *atlas_;
    if (!folder_.empty()) {
        if (!ReadTextFile(folder_ / kBold, faces_[1])) faces_[1].clear();
        auto add = [&](std::string& face, float px, bool bold, bool italic) {
            if (face.empty()) return;
            ImFontConfig cfg;
            // Small text gains from horizontal oversampling; large text does not need it.
            cfg.OversampleH = px <= 24 ? 2 : 1;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = true;
            cfg.FontDataOwnedByAtlas = false;  // faces_ keeps the bytes
            if (ImFont* f = a.AddFontFromMemoryTTF(face.data(), static_cast<int>(face.size()), px, &cfg,
                                                   a.GetGlyphRangesDefault()))
                bakes_.push_back({f, px, bold, italic});
        };
        for (float px : kSizes) add(faces_[0], px, false, false);
        for (float px : kBoldSizes) add(faces_[1], px, true, false);
    }
    if (bakes_.empty()) {
        ImFont* f = a.AddFontDefault();
        bakes_.push_back({f, f->FontSize, false, false});
    }
    loaded_ = !folder_.empty() && bakes_.size() > 1;
    a.Flags |= ImFontAtlasFlags_NoMouseCursors;
    if (!a.Build()) {
        Debug::LogError("UI: the font atlas could not be built");
    }
    // The biggest bake rounds its metrics least.
    const ImFont* f = bakes_.front().font;
    for (const Bake& b : bakes_)
        if (b.font->FontSize > f->FontSize) f = b.font;
    if (f->FontSize > 0) lineFactor_ = (f->Ascent - f->Descent) / f->FontSize;
}

UiFonts::~UiFonts() = default;

ImFont* UiFonts::Face(float pixels, bool bold, bool italic) const {
    // The smallest bake at least as big in the same style, else the biggest;
    // a style without bakes falls back to upright, then to regular.
    const bool styles[3][2] = {{bold, italic}, {bold, false}, {false, false}};
    for (const auto& style : styles) {
        const Bake* above = nullptr;
        const Bake* biggest = nullptr;
        for (const Bake& b : bakes_) {
            if (b.bold != style[0] || b.italic != style[1]) continue;
            if (!biggest || b.pixels > biggest->pixels) biggest = &b;
            if (b.pixels >= pixels - 0.01f && (!above || b.pixels < above->pixels)) above = &b;
        }
        if (above) return above->font;
        if (biggest) return biggest->font;
    }
    return bakes_.front().font;
}

float UiFonts::Measure(std::string_view text, float pixels, bool bold, bool italic) const {
    if (text.empty()) return 0;
    ImFont* f = Face(pixels, bold, italic);
    return f->CalcTextSizeA(pixels, 1e9f, 0.0f, text.data(), text.data() + text.size()).x;
}

float UiFonts::LineHeight(float pixels) const { return pixels * lineFactor_; }

}  // namespace fps
