/*
 * Finds the game's data files and reads them, reporting failures through return values and flags.
 */
#include "platform/engine/Content.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fps {

std::filesystem::path ContentPath(std::string_view sub) {
    const std::filesystem::path rel(sub);
    // The variable wins without a check that the path exists.
    if (const char* env = std::getenv("FPS_CONTENT_DIR"); env && *env) return std::filesystem::path(env) / rel;
    std::error_code ec;
    const std::filesystem::path local = std::filesystem::path("content") / rel;
    // Tested with `sub` included, so a local folder lacking that file falls through to the source
    // tree.
    if (std::filesystem::exists(local, ec)) return local;
    return std::filesystem::path(FPS_SOURCE_CONTENT_DIR) / rel;
}

std::vector<std::filesystem::path> ListContentFiles(const std::filesystem::path& folder, std::string_view extension,
                                                    bool* ok) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // The extension includes its dot: "a.b.json" matches ".json".
        if (it->path().extension() == extension) files.push_back(it->path());
    }
    if (ok) *ok = !ec;
    // An error midway drops the partial list.
    if (ec) files.clear();
    // Directory order is unspecified; sorting makes it repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadTextFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace fps
