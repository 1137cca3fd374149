/*
 * Names the menu's picture files and turns them into textures that are read once and kept for the
 * rest of the run. LoadPicture remembers each result by path in a static map and answers null for
 * a file it could not use, so callers choose their own fallback. LevelThumbnails compares the
 * saved game mode every frame and refills the cards only on a change, while CoverParent keeps
 * resizing a background so that it fills its parent.
 */
#include "menus/LevelThumbnail.h"

#include <map>
#include <string>

#include "core/DataController.h"
#include "menus/MenuArt.h"
#include "platform/engine/Debug.h"
#include "platform/render/Image.h"
#include "platform/ui/UI.h"

namespace fps {

std::filesystem::path LevelThumbnailPath(const std::filesystem::path& contentDir, GameMode mode, int level) {
    return contentDir / "thumbnails" / ToString(mode) / ("level" + std::to_string(level) + ".png");
}

std::filesystem::path MenuBackgroundPath(const std::filesystem::path& contentDir) {
    return contentDir / "thumbnails" / "menu.png";
}

std::filesystem::path WeaponPicturePath(const std::filesystem::path& contentDir, int weaponIndex) {
    return contentDir / "thumbnails" / "weapons" / ("weapon" + std::to_string(weaponIndex) + ".png");
}

// The path is the key exactly as given, so two spellings of one file load twice, and a file
// changed on disk is not read again during the run.
Texture2DRef LoadPicture(const std::filesystem::path& file) {
    // Failures are kept too, so a missing picture is read for and reported once.
    static std::map<std::filesystem::path, Texture2DRef> loaded;
    auto it = loaded.find(file);
    if (it != loaded.end()) return it->second;
    Image image;
    std::string error;
    Texture2DRef texture;
    if (!ReadPng(file.string(), image, &error)) {
        Debug::LogWarning("Menu picture missing: " + error);
    } else if (image.width > Texture2D::kMaxSize || image.height > Texture2D::kMaxSize) {
        Debug::LogWarning("Menu picture " + file.string() + ": too large (" + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + ")");
    } else {
        texture = std::make_shared<Texture2D>(image.width, image.height);
        std::vector<Color> colors(static_cast<size_t>(image.width) * image.height);
        // Image rows run from the top, texture rows from the bottom.
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // With 180 rows, texture row 0 takes image row 179 and texture row 179 takes image
                // row 0.
                const Color32 c = image.At(x, image.height - 1 - y);
                colors[static_cast<size_t>(y) * image.width + x] = Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
            }
        }
        texture->SetPixels(colors);
        texture->name = file.filename().string();
        texture->wrapMode = TextureWrapMode::Clamp;
        texture->Apply();
    }
    loaded.emplace(file, texture);
    return texture;
}

void LevelThumbnails::Update() {
    const int mode = DataController::lastSelectedGameMode();
    if (mode == shownMode_) return;
    shownMode_ = mode;
    // A mode outside 0..3 shows the pictures of mode 0. shownMode_ still holds the raw number, so
    // the cards are not refilled every frame.
    const GameMode m = static_cast<GameMode>(mode >= 0 && mode <= 3 ? mode : 0);
    for (size_t k = 0; k < pictures.size(); ++k) {
        UIImage* img = pictures[k].get();
        if (!img) continue;
        Texture2DRef t = LoadPicture(LevelThumbnailPath(contentDir, m, static_cast<int>(k)));
        img->texture = t ? t : menu_art::ModeArt(m);
    }
}

void CoverParent::Apply() {
    auto* img = GetComponent<UIImage>();
    auto* rt = GetComponent<RectTransform>();
    Transform* parent = transform()->parent();
    auto* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
    // LateUpdate tries again each frame, so a texture set later is still fitted.
    if (!img || !img->texture || !rt || !prt) return;
    const Rect area = prt->rect();
    const float aspect = static_cast<float>(img->texture->width()) / static_cast<float>(img->texture->height());
    if (area.width <= 0 || area.height <= 0 || aspect <= 0) return;
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {};
    // A 1560 x 720 parent (2.17) is wider than a 16:9 picture (1.78), so the width rules: 1560 x
    // 877.5. A 960 x 720 parent (1.33) takes the height: 1280 x 720.
    rt->sizeDelta = area.width / area.height > aspect ? Vector2(area.width, area.width / aspect)
                                                      : Vector2(area.height * aspect, area.height);
}

}  // namespace fps
