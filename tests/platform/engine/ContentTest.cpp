// Content reading: SDL's file access (the Android path) gives the same bytes
// as the stream reader, and the packed content index lists what a folder holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/engine/Content.h"

namespace fps::test {
namespace {

namespace fs = std::filesystem;

// Checks two routes to the same content against each other. Shipped files and files written to a
// throwaway folder are read through SDL and compared with the bytes a plain binary stream gives or
// the bytes that were written. The index tests hand newline-separated path lists to
// ListIndexedFiles: first small ones with known answers, then one built by walking the shipped
// folder, whose result has to equal ListContentFiles on the same folder. Tests on shipped content
// also demand a minimum amount of it, so an empty folder cannot pass.
std::string StreamRead(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("fps-content-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload reports failure through ec instead of throwing; an exception
        // leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path Write(const std::string& name, const std::string& bytes) const {
        const fs::path p = path_ / name;
        // The name may hold subfolders, and an ofstream does not create them.
        fs::create_directories(p.parent_path());
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the caller reads it.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

private:
    fs::path path_;
};

// Every file the game ships reads the same through SDL as through a stream.
TEST(ContentRead, SdlReadsEveryContentFileAsTheStreamDoes) {
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(ContentPath())) {
        if (!e.is_regular_file()) continue;
        std::string viaSdl;
        ASSERT_TRUE(ReadFileThroughSdl(e.path(), viaSdl)) << e.path();
        EXPECT_EQ(viaSdl, StreamRead(e.path())) << e.path();
        ++files;
    }
    EXPECT_GT(files, 20);
}

// Bytes stay as they are (NUL, CR LF, high bytes), past one read chunk; an
// empty file is read, a missing one is not and leaves the output alone.
TEST(ContentRead, SdlKeepsBytesAsTheyAre) {
    TempFolder dir;
    std::string bytes;
    // 7 and 256 share no factor, so 256 steps in a row give every byte value once; i = 37 gives
    // 259 % 256 = 3.
    for (int i = 0; i < 40000; ++i) bytes.push_back(static_cast<char>((i * 7) % 256));
    // The length is needed because the literal starts with NUL: without it the string would end
    // there and add nothing.
    bytes += std::string("\0\r\n\xff", 4);
    const fs::path big = dir.Write("big.bin", bytes);
    const fs::path empty = dir.Write("empty.json", "");

    std::string out;
    ASSERT_TRUE(ReadFileThroughSdl(big, out));
    EXPECT_EQ(out, bytes);
    // Stale text shows whether reading an empty file really clears the output.
    out = "x";
    ASSERT_TRUE(ReadFileThroughSdl(empty, out));
    EXPECT_EQ(out, "");
    out = "kept";
    EXPECT_FALSE(ReadFileThroughSdl(dir.path() / "missing.json", out));
    EXPECT_EQ(out, "kept");
}

struct IndexCase {
    const char* name;
    const char* index;
    const char* folder;
    const char* extension;
    std::vector<std::string> want;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class ContentIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(ContentIndex, ListsTheFolder) {
    const IndexCase& c = GetParam();
    const fs::path root = "content";
    std::vector<fs::path> want;
    for (const std::string& w : c.want) want.push_back(root / w);
    EXPECT_EQ(ListIndexedFiles(c.index, root, root / c.folder, c.extension), want);
}

// levelsx/a.json starts with the text "levels" yet lies in another folder, and a.json.bak contains
// ".json" without ending in it, so plain prefix or substring matching would fail these rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentIndex,
    ::testing::Values(
        IndexCase{"DirectFilesSorted", "weapons/rifle.json\nweapons/pistol.json\n", "weapons", ".json",
                  {"weapons/pistol.json", "weapons/rifle.json"}},
        IndexCase{"SubfoldersAndOtherFoldersLeftOut",
                  "levels/campaign/01.json\nlevels/x.json\nlevelsx/a.json\nweapons/a.json\n", "levels", ".json",
                  {"levels/x.json"}},
        IndexCase{"OtherExtensionsLeftOut", "weapons/FORMAT.md\nweapons/a.json\nweapons/a.json.bak\n", "weapons",
                  ".json", {"weapons/a.json"}},
        IndexCase{"CrLfAndBlankLinesAndNoFinalNewline", "\r\nshakes/a.json\r\n\r\nshakes/b.json", "shakes", ".json",
                  {"shakes/a.json", "shakes/b.json"}},
        IndexCase{"DotSegmentsNormalised", "./bullets/./a.json\n", "bullets/", ".json", {"bullets/a.json"}},
        IndexCase{"EmptyIndex", "", "weapons", ".json", {}}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

// An index of the shipped content lists each folder as the folder listing does.
TEST(ContentIndex, MatchesTheFolderListingOfTheShippedContent) {
    const fs::path root = ContentPath();
    std::string index;
    std::vector<fs::path> folders{root};
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (e.is_directory()) folders.push_back(e.path());
        // generic_string gives forward slashes on Windows too, which is how the hand-written
        // indexes above spell their paths.
        if (e.is_regular_file()) index += e.path().lexically_relative(root).generic_string() + "\n";
    }
    ASSERT_GT(folders.size(), 5u);
    for (const fs::path& folder : folders) {
        for (const char* ext : {".json", ".md"}) {
            std::vector<fs::path> listed;
            // Path equality compares spelling, so a/./b and a/b differ; the listing is put in
            // normal form before the two are compared, order included.
            for (const fs::path& p : ListContentFiles(folder, ext)) listed.push_back(p.lexically_normal());
            EXPECT_EQ(ListIndexedFiles(index, root, folder, ext), listed) << folder << " " << ext;
        }
    }
}

}  // namespace
}  // namespace fps::test
