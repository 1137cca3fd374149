#pragma once
/// A table of camera shakes addressed by index (a shared design-time asset:
/// the running CameraShake refers to its records and restarts them in
/// place), and its file form: content/shakes/<name>.json, described field by
/// field in content/shakes/FORMAT.md. A bad file gives one message
/// "<file>: <field>: <problem>" and no table; nothing throws out of here.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "camera/Shake.h"

namespace fps {

struct ShakeMapping {
    std::string name;
    std::vector<std::shared_ptr<Shake>> ShakeProperties;
};

inline constexpr int kShakeFormatVersion = 1;

struct ShakeMappingLoadResult {
    std::shared_ptr<ShakeMapping> mapping;
    std::string error;
    bool ok() const { return error.empty(); }
};

ShakeMappingLoadResult ParseShakeMapping(std::string_view json, const std::string& file);
ShakeMappingLoadResult LoadShakeMappingFile(const std::filesystem::path& path);
/// <content>/shakes/<name>.json, where <content> is $FPS_CONTENT_DIR when
/// set, else ./content when it holds shakes, else the source tree's content.
std::filesystem::path DefaultShakeFile(std::string_view name = "weapons");

}  // namespace fps
