/*
 * Gives device tests a scratch folder, storage that refuses writes or runs full, and small helpers
 * to inspect files and SQLite databases. The read-only view and the small disk both depend on one
 * mount setup made once per process, and they record a reason when they cannot be set up instead
 * of throwing. A view or disk mounted inside a scratch folder has to be destroyed before that
 * folder, so that the mount is gone when the tree is deleted.
 */
#include "DeviceTestSupport.h"

#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <iterator>
#include <random>

namespace fps::test {

// mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards. An empty
// TMPDIR counts as unset.
TempFolder::TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/frontline-device-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {

// Mounts need root; they go into a mount namespace of this process only, so
// nothing outlives the test, whatever way it ends. Empty when ready.
std::string PrivateMounts() {
    // The static runs this once, and later calls get the same answer, failure included. Making the
    // tree private must follow unshare: a new namespace can inherit shared mounts, through which
    // ours would spread back to the system.
    static const std::string why = [] {
        if (::geteuid() != 0) return std::string("not running as root, so no mounts");
        if (::unshare(CLONE_NEWNS) != 0) return Cat("no mount namespace of our own: ", std::strerror(errno));
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return Cat("mounts cannot be made private: ", std::strerror(errno));
        }
        return std::string();
    }();
    return why;
}

}  // namespace

// Root ignores permission bits, so it needs a read-only mount at mountPoint. Other users get the
// folder itself with its write bits removed, and mountPoint stays unused.
ReadOnlyView::ReadOnlyView(const std::filesystem::path& folder, const std::filesystem::path& mountPoint)
    : folder_(folder) {
    if (::geteuid() != 0) {
        path_ = folder;
        if (::chmod(folder.c_str(), 0555) != 0) why_ = Cat("chmod: ", std::strerror(errno));
    } else {
        why_ = PrivateMounts();
        if (why_.empty()) {
            std::filesystem::create_directories(mountPoint);
            path_ = mountPoint;
            if (::mount(folder.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) {
                why_ = Cat("bind mount: ", std::strerror(errno));
            } else {
                // Set before the remount, so the destructor also undoes a bind mount that could
                // not be made read-only.
                mounted_ = true;
                // Linux ignores the read-only flag when a bind mount is first made; it takes this
                // second call to apply it.
                if (::mount("none", mountPoint.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
                    why_ = Cat("read-only remount: ", std::strerror(errno));
                }
            }
        }
    }
    if (why_.empty() && ::access(path_.c_str(), W_OK) == 0) why_ = Cat(path_.string(), " still accepts writes");
}

ReadOnlyView::~ReadOnlyView() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (::geteuid() != 0) ::chmod(folder_.c_str(), 0755);
}

SmallDisk::SmallDisk(const std::filesystem::path& mountPoint, std::size_t bytes) : path_(mountPoint) {
    why_ = PrivateMounts();
    if (!why_.empty()) return;
    std::filesystem::create_directories(mountPoint);
    const std::string size = Cat("size=", std::to_string(bytes));
    // tmpfs rounds its size up to whole pages: with 4096-byte pages, 5000 bytes gives room for
    // 8192.
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, size.c_str()) != 0) {
        why_ = Cat("tmpfs: ", std::strerror(errno));
        path_.clear();
    }
}

SmallDisk::~SmallDisk() {
    if (ok()) ::umount2(path_.c_str(), MNT_DETACH);
}

// Writes until the disk refuses more and leaves the file there, so the disk stays full. Short
// writes are counted. Returns -1 if the file cannot be opened.
std::int64_t SmallDisk::Fill(const std::filesystem::path& file) const {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    const std::string block(4096, 'f');
    std::int64_t written = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n <= 0) break;
        written += n;
    }
    ::close(fd);
    return written;
}

// The set sorts the names, since directory order is unspecified. A folder that cannot be read
// gives the same empty string as an empty one.
std::string ListFolder(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.insert(it->path().filename().string());
    }
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ' ';
        out += n;
    }
    return out;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns -1 when the size cannot be read, which keeps a missing file apart from an empty one.
std::int64_t FileSize(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

// The standard fixes the mt19937 sequence, so a seed gives the same bytes on every platform.
std::string RandomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

bool ExecSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Returns the first column of the first row: empty text when there are no rows, "<null>" for NULL.
// Opening read-only keeps a query from creating a missing file.
std::string QuerySql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    std::string answer;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        answer = std::string("<error: ") + sqlite3_errmsg(db) + ">";
    } else {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(s, 0);
            answer = text ? reinterpret_cast<const char*>(text) : "<null>";
        } else if (rc != SQLITE_DONE) {
            answer = std::string("<error: ") + sqlite3_errmsg(db) + ">";
        }
    }
    // The statement goes first, because sqlite3_close refuses a connection that still has one. The
    // answer was copied earlier, as the column text dies with the statement.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return answer;
}

}  // namespace fps::test
