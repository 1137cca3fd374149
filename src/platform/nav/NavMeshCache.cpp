/*
 * Saves baked tiles to a binary file and loads them back only while they match the geometry and
 * settings at hand. CacheKey reduces those inputs to 64 bits; WriteCache stores the key in the
 * header and ReadCache refuses a file that carries another. Writer and Reader copy raw values with
 * no field names or tags, so the order of calls in the two functions is the file format: change
 * both together, and kFormatVersion with them.
 */
#include "platform/nav/NavMeshCache.h"

#include <DetourNavMesh.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fps::navdetail {

namespace {

constexpr char kMagic[8] = {'F', 'P', 'S', 'N', 'A', 'V', 'C', '1'};
// Bump whenever the bake or the layout changes what a given key produces.
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a scheme: xor in a byte, then multiply, so byte order matters. The state carries on across
// calls, so hashing two blocks in turn equals hashing them joined.
struct Hasher {
    std::uint64_t h = kFnvOffset;
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * kFnvPrime;
    }
    // Hashes the object's raw memory, so T must hold no padding and no pointers: either could give
    // different keys for equal input.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
};

std::uint64_t Checksum(const unsigned char* data, size_t size) {
    Hasher h;
    h.Bytes(data, size);
    return h.h;
}

struct Writer {
    std::vector<unsigned char> bytes;
    void Raw(const void* data, size_t size) {
        const size_t at = bytes.size();
        bytes.resize(at + size);
        // An empty vector may hand over a null pointer, which memcpy must not get even for zero
        // bytes.
        if (size > 0) std::memcpy(bytes.data() + at, data, size);
    }
    template <class T>
    void Value(const T& v) {
        Raw(&v, sizeof v);
    }
};

struct Reader {
    const unsigned char* p;
    const unsigned char* end;
    bool Raw(void* out, size_t size) {
        // Compares with the bytes left instead of forming p + size, which could lie beyond the
        // buffer. On failure neither p nor `out` changes.
        if (static_cast<size_t>(end - p) < size) return false;
        std::memcpy(out, p, size);
        p += size;
        return true;
    }
    template <class T>
    bool Value(T& v) {
        return Raw(&v, sizeof v);
    }
};

// Fixed part before the checksummed payload: magic, version, key, checksum.
constexpr size_t kHeaderSize = sizeof kMagic + sizeof(std::uint32_t) + 2 * sizeof(std::uint64_t);

}  // namespace

std::uint64_t CacheKey(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
    Hasher h;
    h.Value(kFormatVersion);
    // With Detour's own format numbers in the key, tiles made for another Detour tile format no
    // longer match.
    h.Value(DT_NAVMESH_MAGIC);
    h.Value(DT_NAVMESH_VERSION);
    // Each array's length goes in ahead of its contents, so values can't move from one array to
    // the next and still give the same byte stream.
    h.Value(g.vertices.size());
    for (const Vector3& v : g.vertices) {
        h.Value(v.x);
        h.Value(v.y);
        h.Value(v.z);
    }
    h.Value(g.indices.size());
    if (!g.indices.empty()) h.Bytes(g.indices.data(), g.indices.size() * sizeof(int));
    h.Value(g.areas.size());
    if (!g.areas.empty()) h.Bytes(g.areas.data(), g.areas.size());
    // Field by field: padding bytes in the struct must not leak into the key,
    // and the thread count changes nothing in the result.
    for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance,
                    s.detailSampleMaxError})
        h.Value(f);
    h.Value(s.vertsPerPoly);
    h.Value(s.tileSize);
    h.Value(static_cast<std::uint8_t>(s.partition));
    return h.h;
}

CacheRead ReadCache(const std::filesystem::path& path, std::uint64_t key, BakedTiles& out, std::string& reason) {
    std::error_code ec;
    // A failed existence check also returns false here, so it counts as Missing and leaves
    // `reason` untouched.
    if (!std::filesystem::exists(path, ec)) return CacheRead::Missing;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot be opened";
        return CacheRead::Rejected;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < kHeaderSize) {
        reason = "is too short (" + std::to_string(bytes.size()) + " bytes)";
        return CacheRead::Rejected;
    }
    Reader r{bytes.data(), bytes.data() + bytes.size()};
    char magic[8];
    std::uint32_t version = 0;
    std::uint64_t fileKey = 0, checksum = 0;
    // These four reads can't fail: the size check above guarantees the 8 + 4 + 8 + 8 = 28 header
    // bytes.
    r.Raw(magic, sizeof magic);
    r.Value(version);
    r.Value(fileKey);
    r.Value(checksum);
    if (std::memcmp(magic, kMagic, sizeof magic) != 0) {
        reason = "is not a nav mesh cache";
        return CacheRead::Rejected;
    }
    if (version != kFormatVersion) {
        reason = "has format version " + std::to_string(version) + ", expected " + std::to_string(kFormatVersion);
        return CacheRead::Rejected;
    }
    if (fileKey != key) {
        reason = "was baked from other geometry or settings";
        return CacheRead::Rejected;
    }
    if (Checksum(r.p, static_cast<size_t>(r.end - r.p)) != checksum) {
        reason = "is damaged (checksum mismatch)";
        return CacheRead::Rejected;
    }

    // Filled locally and moved to `out` only at the end, so a rejected file leaves `out` as it
    // was.
    BakedTiles tiles;
    std::uint32_t count = 0;
    bool ok = r.Raw(tiles.origin, sizeof tiles.origin) && r.Value(tiles.tileWidth) && r.Value(tiles.tileHeight) &&
              r.Value(tiles.maxTiles) && r.Value(tiles.maxPolys) && r.Value(count);
    // maxTiles is tested for sign before the cast, since -1 would become 4294967295 and let any
    // count pass.
    ok = ok && tiles.maxTiles > 0 && count <= static_cast<std::uint32_t>(tiles.maxTiles) && tiles.tileWidth > 0 &&
         tiles.tileHeight > 0;
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        std::uint32_t size = 0;
        // The lower bound keeps the header copy below inside the tile, the upper one keeps the
        // slice inside the file: with 500 bytes left, a size of 501 is refused.
        ok = r.Value(size) && size >= sizeof(dtMeshHeader) && size <= static_cast<size_t>(r.end - r.p);
        if (!ok) break;
        tiles.tiles.emplace_back(r.p, r.p + size);
        r.p += size;
        dtMeshHeader header;
        std::memcpy(&header, tiles.tiles.back().data(), sizeof header);
        ok = header.magic == DT_NAVMESH_MAGIC && header.version == DT_NAVMESH_VERSION;
    }
    // Bytes left over after the last tile are refused too.
    if (!ok || r.p != r.end) {
        reason = "has an inconsistent layout";
        return CacheRead::Rejected;
    }
    out = std::move(tiles);
    return CacheRead::Loaded;
}

bool WriteCache(const std::filesystem::path& path, std::uint64_t key, const BakedTiles& tiles, std::string& error) {
    Writer payload;
    payload.Raw(tiles.origin, sizeof tiles.origin);
    payload.Value(tiles.tileWidth);
    payload.Value(tiles.tileHeight);
    payload.Value(tiles.maxTiles);
    payload.Value(tiles.maxPolys);
    payload.Value(static_cast<std::uint32_t>(tiles.tiles.size()));
    for (const std::vector<unsigned char>& t : tiles.tiles) {
        payload.Value(static_cast<std::uint32_t>(t.size()));
        payload.Raw(t.data(), t.size());
    }
    Writer file;
    file.Raw(kMagic, sizeof kMagic);
    file.Value(kFormatVersion);
    file.Value(key);
    file.Value(Checksum(payload.bytes.data(), payload.bytes.size()));
    file.Raw(payload.bytes.data(), payload.bytes.size());

    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // The temporary sits beside the target, so the rename stays within one directory.
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        if (!o) {
            error = "cannot write " + temp.string();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is built before remove reuses `ec` and overwrites the rename's error.
        error = "cannot replace " + path.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace fps::navdetail
