#pragma once
/// The menu's pictures: a thumbnail of every level for its card, a larger
/// view for the main menu's background, and each weapon's model drawn for
/// the armory. They are content (content/thumbnails, written by the
/// level_thumbnails tool that plays into every level and the weapon_pictures
/// tool that draws each weapon's model: scripts/make-thumbnails), read once
/// and shared. A missing or broken picture is logged once and the caller
/// falls back to drawn art.

#include <filesystem>
#include <vector>

#include "core/GameTypes.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Texture2D.h"

namespace fps {

/// Size of a level's thumbnail, pixels.
inline constexpr int kThumbnailWidth = 320;
inline constexpr int kThumbnailHeight = 180;

/// <content>/thumbnails/<mode>/level<level>.png
std::filesystem::path LevelThumbnailPath(const std::filesystem::path& contentDir, GameMode mode, int level);
/// <content>/thumbnails/menu.png
std::filesystem::path MenuBackgroundPath(const std::filesystem::path& contentDir);
/// Size of a weapon's picture on the armory's cards, pixels.
inline constexpr int kWeaponPictureWidth = 512;
inline constexpr int kWeaponPictureHeight = 192;
/// <content>/thumbnails/weapons/weapon<index>.png: the weapon's own model drawn from the side.
std::filesystem::path WeaponPicturePath(const std::filesystem::path& contentDir, int weaponIndex);

/// The picture at `file` as a texture, read on first use; nullptr when it
/// cannot be read (said once per file).
Texture2DRef LoadPicture(const std::filesystem::path& file);

class UIImage;

/// Puts the thumbnails of the chosen mode's levels on the level cards, and
/// follows the mode when it changes. A level without a picture shows its
/// mode's drawn landscape instead.
class LevelThumbnails final : public Behaviour {
public:
    std::filesystem::path contentDir;
    /// Card k's picture.
    std::vector<Ref<UIImage>> pictures;

protected:
    void Update() override;

private:
    int shownMode_ = -1;
};

/// Keeps an image's rectangle covering its parent's with the picture's own
/// aspect (the overflow is cut by the screen), for full-screen backgrounds.
class CoverParent final : public Behaviour {
protected:
    void Awake() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply();
};

}  // namespace fps
