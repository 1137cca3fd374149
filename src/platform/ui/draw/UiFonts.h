#pragma once
/// The game's fonts for UI drawing: DejaVu Sans, regular and bold (the faces
/// of fonts-dejavu-core; italics are slanted when drawn), baked by Dear
/// ImGui's font atlas at a ladder of pixel sizes so text of any size is drawn
/// from the nearest larger bake, scaled down (crisp; blown up only beyond the
/// largest bake). Latin-1 characters; others show as the fallback glyph.
///
/// Works without a window (tests measure text headless); the UI renderer
/// uploads the atlas when it draws. Without DejaVu the atlas falls back to
/// ImGui's own small bitmap font, with a warning.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace fps {

/// Where the font files are: `fonts/` beside the executable (the build copies
/// them there), else FRONTLINE_FONT_DIR, else the folder found at build time.
/// Empty when none holds DejaVuSans.ttf.
std::filesystem::path FindFontFolder();

class UiFonts {
public:
    /// Loads the faces from `folder` (FindFontFolder() when empty) and bakes the atlas.
    explicit UiFonts(const std::filesystem::path& folder = {});
    ~UiFonts();
    UiFonts(const UiFonts&) = delete;
    UiFonts& operator=(const UiFonts&) = delete;

    /// DejaVu was found and baked (false: the fallback bitmap font).
    bool loaded() const { return loaded_; }
    /// The folder the faces came from (empty with the fallback).
    const std::filesystem::path& folder() const { return folder_; }

    /// The baked face to draw text of `pixels` height in that weight with
    /// (italic text uses the upright face).
    ImFont* Face(float pixels, bool bold, bool italic = false) const;
    /// Width in pixels of one line of UTF-8 text at `pixels` height.
    float Measure(std::string_view text, float pixels, bool bold = false, bool italic = false) const;
    /// Distance between baselines of two lines at `pixels` height.
    float LineHeight(float pixels) const;

    ImFontAtlas* atlas() const { return atlas_.get(); }

private:
    struct Bake {
        ImFont* font;
        float pixels;
        bool bold, italic;
    };
    std::string faces_[2];  // the regular and bold font files, which the atlas bakes from
    std::unique_ptr<ImFontAtlas> atlas_;
    std::vector<Bake> bakes_;
    std::filesystem::path folder_;
    float lineFactor_ = 1.17f;
    bool loaded_ = false;
};

}  // namespace fps
