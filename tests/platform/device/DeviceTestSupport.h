#pragma once
// Real files for the store's tests: a temporary folder removed afterwards, raw
// byte access, and direct SQL on a file to build what the store would not.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fps::test {

/// Joins text pieces. Used instead of "literal" + std::string, on which g++ 12
/// at -O3 warns falsely (-Wrestrict).
template <typename... Parts>
std::string Cat(const Parts&... parts) {
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

/// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path File(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// A folder that really refuses writes, as a read-only disk does: when root,
/// a read-only bind mount of `folder` at `mountPoint` (in a mount namespace
/// of the test's own, so it goes with the process); otherwise `folder`
/// itself, made read-only with chmod (and writable again afterwards).
class ReadOnlyView {
public:
    ReadOnlyView(const std::filesystem::path& folder, const std::filesystem::path& mountPoint);
    ~ReadOnlyView();
    ReadOnlyView(const ReadOnlyView&) = delete;
    ReadOnlyView& operator=(const ReadOnlyView&) = delete;

    /// False when no such folder can be made here; why() says why (skip the test).
    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string why_;
};

/// A small, really full-able disk: a tmpfs of `bytes` mounted at `mountPoint`
/// (root only, in the test's own mount namespace).
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& mountPoint, std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    /// Writes `file` until the disk is full; returns its size.
    std::int64_t Fill(const std::filesystem::path& file) const;

private:
    std::filesystem::path path_;
    std::string why_;
};

/// Every file name in `folder`, sorted.
std::string ListFolder(const std::filesystem::path& folder);

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
/// Size of a file in bytes; -1 when it does not exist.
std::int64_t FileSize(const std::filesystem::path& file);
/// `count` bytes from a generator seeded with `seed`.
std::string RandomBytes(std::size_t count, std::uint32_t seed);

/// Runs SQL statements on `file` with a connection of its own. False on error.
bool ExecSql(const std::filesystem::path& file, const std::string& sql);
/// The first column of the first row of `sql` on `file`; "<error: ...>" on error.
std::string QuerySql(const std::filesystem::path& file, const std::string& sql);

}  // namespace fps::test
