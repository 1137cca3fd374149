#pragma once
/// Bullet records as data: content/bullets/<id>.json, one record per file.
/// The format is described field by field in content/bullets/FORMAT.md.
///
/// A file names a preset (which fills the physical values, BulletPresets.h)
/// and may override any display value in its unit system; the metric values
/// the flight uses then follow the display values. Every field is checked
/// (kind, range, unknown names); a bad file gives one message
/// "<file>: <field>: <problem>" and no record. Nothing throws out of here and
/// nothing crashes. Each load makes a fresh record, so its zeroing table is
/// empty and m_zeroCalculated false.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ballistics/BulletProperties.h"

namespace fps {

/// The format version this build reads.
inline constexpr int kBulletFormatVersion = 1;
/// Longest flight a record may ask for, s of game time.
inline constexpr float kMaxBulletLifeTime = 60.0f;

struct BulletLoadResult {
    /// The file name without ".json"; weapons name their record by it.
    std::string id;
    /// The designer's name of the load; may be empty.
    std::string name;
    /// The record; null when the file is bad.
    std::shared_ptr<BulletProperties> properties;
    /// Empty when the file is good.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Checks and reads a record from JSON text; `file` names it in messages and
/// gives the id.
BulletLoadResult ParseBulletRecord(std::string_view json, const std::string& file);
/// Reads and checks the file at `path`.
BulletLoadResult LoadBulletFile(const std::filesystem::path& path);
/// Every *.json file of `folder`, sorted by file name, good and bad. A folder
/// that cannot be read gives one bad result naming it.
std::vector<BulletLoadResult> LoadBulletFolder(const std::filesystem::path& folder);
/// <content>/bullets, where <content> is $FPS_CONTENT_DIR when set, else
/// ./content when it holds bullet records, else the source tree's content.
std::filesystem::path DefaultBulletFolder();

}  // namespace fps
