/*
 * Finds, lists and reads content files, on desktop through the file system and on Android through
 * SDL and a packed index. ContentPath picks the root, the listing functions return sorted paths
 * under it, and ReadTextFile loads one of them. Failures come back as false or an empty list
 * rather than as a log entry.
 */
#include "platform/engine/Content.h"

#include <SDL_rwops.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fps {

namespace {

std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& folder, std::string_view extension,
                                              bool* ok) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing; an error in either
    // the opening or a later step ends the loop.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == extension) files.push_back(it->path());
    }
    if (ok) *ok = !ec;
    // A listing that broke off midway is dropped whole, so callers never get part of a folder.
    if (ec) files.clear();
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::filesystem::path ContentPath(std::string_view sub) {
    const std::filesystem::path rel(sub);
    // A set variable wins without an existence check, so a file absent there does not fall back to
    // the other roots.
    if (const char* env = std::getenv("FPS_CONTENT_DIR"); env && *env) return std::filesystem::path(env) / rel;
#ifdef FPS_ANDROID
    return std::filesystem::path("content") / rel;
#else
    std::error_code ec;
    const std::filesystem::path local = std::filesystem::path("content") / rel;
    if (std::filesystem::exists(local, ec)) return local;
    return std::filesystem::path(FPS_SOURCE_CONTENT_DIR) / rel;
#endif
}

std::vector<std::filesystem::path> ListContentFiles(const std::filesystem::path& folder, std::string_view extension,
                                                    bool* ok) {
#ifdef FPS_ANDROID
    // An APK's assets cannot be listed through SDL: the packed index says what is there.
    std::string index;
    if (ReadTextFile(ContentPath(kContentIndexName), index)) {
        // Here ok means the index was read: a folder it does not mention gives an empty list with
        // ok true.
        if (ok) *ok = true;
        return ListIndexedFiles(index, ContentPath(), folder, extension);
    }
#endif
    return ListFolder(folder, extension, ok);
}

std::vector<std::filesystem::path> ListIndexedFiles(std::string_view index, const std::filesystem::path& contentRoot,
                                                    const std::filesystem::path& folder, std::string_view extension) {
    std::vector<std::filesystem::path> files;
    std::filesystem::path want = folder.lexically_normal();
    // A trailing slash survives normalisation as an empty filename, and parent_path() below never
    // yields one, so the comparison would fail for every file.
    if (!want.has_filename()) want = want.parent_path();  // "levels/" is "levels"
    while (!index.empty()) {
        // Without a newline find gives npos, clamped to the text's length. For "a\nb" the first
        // pass takes "a" and removes 2 characters; the second takes "b" and removes 1, ending the
        // loop.
        const size_t end = std::min(index.find('\n'), index.size());
        std::string_view line = index.substr(0, end);
        index.remove_prefix(std::min(end + 1, index.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::filesystem::path file = (contentRoot / std::filesystem::path(line)).lexically_normal();
        // Comparing the parent keeps direct children only: for "content/levels", "levels/a.json"
        // matches under root "content" but "levels/old/a.json" does not.
        if (file.parent_path() == want && file.extension() == extension) files.push_back(file);
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadTextFile(const std::filesystem::path& path, std::string& out) {
#ifdef FPS_ANDROID
    return ReadFileThroughSdl(path, out);
#else
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    // An empty file sets failbit on text, which is not consulted: out becomes empty and the result
    // is still true.
    text << in.rdbuf();
    out = text.str();
    return true;
#endif
}

bool ReadFileThroughSdl(const std::filesystem::path& path, std::string& out) {
    SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
    if (!rw) return false;
    std::string bytes;
    // Read until the stream has nothing more: an asset stream may hand out
    // less than asked for before its end, and its size may be unknown (-1).
    const Sint64 size = SDL_RWsize(rw);
    // The size only serves as a reservation hint here; the loop decides where the data ends.
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    char chunk[16384];
    while (const size_t got = SDL_RWread(rw, chunk, 1, sizeof chunk)) bytes.append(chunk, got);
    // Short of the size it announced: the read failed on the way.
    const bool failed = size >= 0 && static_cast<Sint64>(bytes.size()) < size;
    SDL_RWclose(rw);
    if (failed) return false;
    // Assigned only after the length check, so a failed read leaves the caller's string untouched.
    out = std::move(bytes);
    return true;
}

}  // namespace fps
