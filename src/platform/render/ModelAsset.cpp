/*
 * Turns a binary glTF (.glb) into a ModelAsset in the engine's left-handed space, and keeps loaded
 * models in a process-wide cache. tinygltf parses the container, then the Read functions copy its
 * data out in a fixed order: textures, materials, meshes, nodes, skins, clips. Later steps index
 * what earlier ones produced, so the order matters. They share one Problems object, and the first
 * failure stops the load, leaving a null model and one error line. ModelLibrary looks for a mod
 * file before the shipped one and remembers each result, failures included, under a mutex.
 */
#include "platform/render/ModelAsset.h"

// stb_image itself is compiled once, in Image.cpp.
#define TINYGLTF_IMPLEMENTATION
#include "platform/render/TinyGltf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/device/DataFolder.h"
#include "platform/engine/Content.h"
#include "platform/engine/Debug.h"

namespace fps {

namespace {

namespace tg = tinygltf;

// Limits that keep a hostile file from making us allocate without end.
constexpr size_t kMaxVertices = 1u << 20;
// ReadAccessor alone would let through four times as many elements, so ReadClips applies this
// tighter limit to key times itself.
constexpr size_t kMaxKeys = 1u << 20;
// At this limit one RGBA8 picture takes 4096 x 4096 x 4 bytes, which is 64 MiB. DecodeImage's
// message spells the number out, so change both together.
constexpr int kMaxImageSide = 4096;

// The first problem found, as "file: field: problem".
struct Problems {
    // The name shown at the front of each message: a path or whatever name the caller gave.
    std::string file;
    std::string error;
    // Returns false in all cases so a reader can report and leave in one statement, "return
    // pr.Fail(...)". A later call does not overwrite the first message, which is the one closest
    // to the cause.
    bool Fail(const std::string& field, const std::string& problem) {
        if (error.empty()) error = file + ": " + field + ": " + problem;
        return false;
    }
};

// A number read from the file, for a message: whole numbers as such.
std::string Number(float f) {
    // The size test comes first because converting a huge float to an integer is undefined. It is
    // also false for NaN, which then goes to the %g form. So 300 prints as "300" and 1.5 as "1.5".
    if (std::fabs(f) < 1e9f && f == std::floor(f)) return std::to_string(static_cast<long long>(f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

// Builds one step of a path into the file. Field("meshes", 2) + Field(".primitives", 0) gives
// "meshes[2].primitives[0]"; the caller supplies the leading dot for nested lists.
std::string Field(const char* list, size_t index) { return std::string(list) + "[" + std::to_string(index) + "]"; }

// Decodes a PNG or JPEG into `image` (RGBA8) when its size is sane (a tiny
// PNG can claim a huge one); false with a reason otherwise.
bool DecodeImage(const unsigned char* bytes, size_t size, Image& image, std::string& why) {
    int w = 0, h = 0, comp = 0;
    // Reads just the header, so the dimensions are known before memory for the pixels is
    // allocated. stb takes the length as an int, hence the upper bound on size, which must be
    // tested before the cast.
    if (size == 0 || size > 0x7FFFFFFF || !stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &comp) ||
        w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        why = "not a PNG or JPEG of at most 4096 x 4096 pixels";
        return false;
    }
    // The final 4 asks stb for four channels whatever the file holds, so an RGB picture comes back
    // as RGBA with full alpha.
    unsigned char* px = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &comp, 4);
    if (!px) {
        why = "the picture could not be decoded";
        return false;
    }
    image = Image(w, h);
    // The length comes from the Image, so its pixel buffer must be exactly the w * h * 4 bytes
    // that stb returned. The copy has to happen before px is freed on the next line.
    std::memcpy(image.pixels.data(), px, image.pixels.size());
    stbi_image_free(px);
    return true;
}

// tinygltf hands an image's buffer view to this callback without checking
// that the view lies inside its buffer, so images in buffer views are left
// for ReadTextures, which checks first. Embedded data URIs arrive decoded
// from base64 into memory of their own and are read here.
struct ImageSlot {
    std::vector<Image> decoded;  // by image index; empty for deferred ones
    std::string error;
};

// Called by tinygltf once per image while it parses. `user` is the ImageSlot registered in
// LoadModelFromMemory, and returning false makes the whole parse fail with the text added to
// `err`.
bool LoadImage(tg::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* user) {
    auto& slot = *static_cast<ImageSlot*>(user);
    // Success here means "deferred": nothing is decoded and the slot stays empty. ReadTextures
    // decodes these images after checking their buffer view.
    if (image->bufferView >= 0) return true;
    // Grows on demand because the number of images is not passed in. Image 3 arriving first makes
    // the list 4 long, with empty images at 0 to 2.
    if (slot.decoded.size() <= static_cast<size_t>(index)) slot.decoded.resize(static_cast<size_t>(index) + 1);
    std::string why;
    // A negative size becomes 0, which DecodeImage refuses, instead of turning into an enormous
    // size_t.
    if (!DecodeImage(bytes, static_cast<size_t>(std::max(size, 0)), slot.decoded[static_cast<size_t>(index)], why)) {
        if (err) *err += "image " + std::to_string(index) + ": " + why;
        return false;
    }
    return true;
}

// Bytes per component. 0 marks a type this loader does not read, such as double, and ReadAccessor
// refuses it before any arithmetic uses the size.
size_t ComponentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Components per element. Types that no caller here asks for, such as MAT2 and MAT3, give 0, which
// cannot match the count ReadAccessor was told to expect.
int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

// One component as a float: normalised integers to 0..1 (or -1..1), others as they are.
float ReadComponent(const unsigned char* p, int type, bool normalized) {
    // Values wider than a byte are copied with memcpy because `p` points anywhere in a byte buffer
    // and may not be aligned for the type.
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? p[0] / 255.0f : p[0];
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            auto v = static_cast<int8_t>(p[0]);
            // Signed bytes reach -128, and -128 / 127 is about -1.008, so the result is clamped to
            // keep the range at -1..1. Shorts need the same below.
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<float>(v);
        }
        // Signed 32-bit integers land here. ReadAccessor has already turned away types with no
        // known size, so nothing else reaches this case.
        default: {
            int32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<float>(v);
        }
    }
}

// Reads accessor `index` as floats, `components` per element (the accessor
// must have exactly that many). Integer indices above 2^24 lose nothing we
// keep: vertex counts are capped far below.
bool ReadAccessor(const tg::Model& m, int index, int components, std::vector<float>& out, Problems& pr,
                  const std::string& field, size_t* countOut = nullptr) {
    // The index comes straight from the file and -1 means "not given", so the sign is tested
    // before the cast to size_t.
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size())
        return pr.Fail(field, "accessor " + std::to_string(index) + " does not exist");
    const tg::Accessor& a = m.accessors[static_cast<size_t>(index)];
    const std::string at = field + ": accessor " + std::to_string(index);
    if (a.sparse.isSparse) return pr.Fail(field, "sparse accessors are not supported");
    const int n = ComponentCount(a.type);
    const size_t csize = ComponentSize(a.componentType);
    if (n != components || csize == 0)
        return pr.Fail(field, "accessor " + std::to_string(index) + " has " + std::to_string(n) +
                                  " components of an unknown or wrong type, " + std::to_string(components) +
                                  " expected");
    // Must come before the allocation below. An accessor without a buffer view needs no bytes in
    // the file at all, so its claimed count is the one thing that bounds the memory.
    if (a.count > kMaxVertices * 4) return pr.Fail(field, "accessor " + std::to_string(index) + " is too long");
    out.assign(a.count * static_cast<size_t>(n), 0.0f);
    // Set before the data is read, so a caller gets the element count for an all-zero accessor
    // too.
    if (countOut) *countOut = a.count;
    if (a.bufferView < 0) return true;  // all zeros, as the format says
    if (static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
        return pr.Fail(field, "buffer view " + std::to_string(a.bufferView) + " does not exist");
    const tg::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size())
        return pr.Fail(field, "buffer " + std::to_string(v.buffer) + " does not exist");
    const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
    const size_t elem = csize * static_cast<size_t>(n);
    // A stride of 0 means tightly packed. Interleaved data gives its own: position and normal
    // together as floats have a stride of 24 while each element is 12 bytes.
    const size_t stride = v.byteStride ? v.byteStride : elem;
    if (stride < elem) return pr.Fail(field, "the buffer view's stride is shorter than an element");
    // The length is compared with what remains after the offset, because adding two large numbers
    // from the file could wrap around. With 100 bytes of data and an offset of 40, a length up to
    // 60 passes.
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
        return pr.Fail(field, "buffer view " + std::to_string(a.bufferView) + " reaches past its buffer");
    // With no elements, count - 1 would wrap, and there is nothing to read anyway.
    if (a.count > 0) {
        // The last element needs its own bytes but not the padding after it. Three float VEC3s at
        // offset 4 with stride 16 need 4 + 16 * 2 + 12 = 48 bytes, not 52.
        const size_t need = a.byteOffset + stride * (a.count - 1) + elem;
        if (a.byteOffset > v.byteLength || need > v.byteLength)
            return pr.Fail(field, "accessor " + std::to_string(index) + " reads past its buffer view");
    }
    const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
    for (size_t i = 0; i < a.count; ++i) {
        for (int c = 0; c < n; ++c) {
            float f = ReadComponent(base + i * stride + static_cast<size_t>(c) * csize, a.componentType, a.normalized);
            // Later code relies on this. Comparisons with NaN are false, so a NaN joint or index
            // would pass the range checks in ReadPrimitive and then be cast to an integer.
            if (!std::isfinite(f)) return pr.Fail(field, "accessor " + std::to_string(index) + " holds a NaN or infinity");
            out[i * static_cast<size_t>(n) + static_cast<size_t>(c)] = f;
        }
    }
    (void)at;
    return true;
}

// glTF (right-handed) to the engine (left-handed): x -> -x.
Vector3 MirrorPoint(float x, float y, float z) { return {-x, y, z}; }
// Mirroring along X reverses turns about Y and Z and leaves turns about X alone, so y and z change
// sign. A quarter turn about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707). Normalising
// takes up rounding in the file.
Quaternion MirrorRotation(float x, float y, float z, float w) { return Quaternion(x, -y, -z, w).normalized(); }
// S * m * S with S = diag(-1, 1, 1, 1): flips the entries that mix x with another axis.
Matrix4x4 MirrorMatrix(const float* columnMajor) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            // glTF stores matrices column by column, so the X translation (row 0, column 3) is
            // element 12. It mixes x with another axis and is negated; element 0 (row 0, column 0)
            // is flipped twice and keeps its sign.
            float v = columnMajor[c * 4 + row];
            if ((row == 0) != (c == 0)) v = -v;
            r(row, c) = v;
        }
    return r;
}

// Takes the nearest texel, with coordinates repeating outside 0..1: u = -0.25 wraps to 0.75, which
// is column 3 of a picture 4 wide. The image must not be empty, or the clamp would get an upper
// bound of -1.
Color32 SampleTexture(const Image& img, float u, float v) {
    u -= std::floor(u);
    v -= std::floor(v);
    // The clamp matters even after wrapping. A tiny negative u rounds to exactly 1.0 when its
    // floor is subtracted, which would give column `width`.
    int x = std::clamp(static_cast<int>(u * static_cast<float>(img.width)), 0, img.width - 1);
    int y = std::clamp(static_cast<int>(v * static_cast<float>(img.height)), 0, img.height - 1);
    return img.At(x, y);
}

// Rounds to the nearest step after clamping: 0.5 becomes 127.5 and then 128, and a product above 1
// becomes 255 instead of wrapping.
uint8_t ToByte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

// Fills out.textures with one picture per glTF texture, not per image, so a texture index from a
// material can be used on it directly. Two textures with the same source each get their own copy.
bool ReadTextures(const tg::Model& m, const ImageSlot& slot, ModelAsset& out, Problems& pr) {
    out.textures.resize(m.textures.size());
    for (size_t t = 0; t < m.textures.size(); ++t) {
        const int src = m.textures[t].source;
        if (src < 0 || static_cast<size_t>(src) >= m.images.size())
            return pr.Fail(Field("textures", t) + ".source", "image " + std::to_string(src) + " does not exist");
        const tg::Image& im = m.images[static_cast<size_t>(src)];
        const std::string field = Field("images", static_cast<size_t>(src));
        if (im.bufferView < 0) {
            // LoadImage put the embedded pictures here by image index. A missing or empty slot
            // means no decoded pixels exist for this image.
            if (static_cast<size_t>(src) >= slot.decoded.size() || slot.decoded[static_cast<size_t>(src)].empty())
                return pr.Fail(field, "the image is not embedded");
            out.textures[t] = slot.decoded[static_cast<size_t>(src)];
            continue;
        }
        if (static_cast<size_t>(im.bufferView) >= m.bufferViews.size())
            return pr.Fail(field + ".bufferView", "buffer view " + std::to_string(im.bufferView) + " does not exist");
        const tg::BufferView& v = m.bufferViews[static_cast<size_t>(im.bufferView)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size())
            return pr.Fail(field + ".bufferView", "buffer " + std::to_string(v.buffer) + " does not exist");
        const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
        // The same subtraction form as in ReadAccessor. This is the check that LoadImage's
        // deferral waits for, so it must stay ahead of the DecodeImage call below.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
            return pr.Fail(field + ".bufferView", "buffer view " + std::to_string(im.bufferView) +
                                                      " reaches past its buffer");
        std::string why;
        if (!DecodeImage(data.data() + v.byteOffset, v.byteLength, out.textures[t], why)) return pr.Fail(field, why);
    }
    return true;
}

// Turns an index that is absent or out of range into -1 without failing the load. Users of a
// ModelMaterial can then treat an index of 0 or more as a valid place in asset.textures, which has
// the same length as m.textures.
int TextureIndex(const tg::Model& m, int index) {
    return index >= 0 && static_cast<size_t>(index) < m.textures.size() ? index : -1;
}

void ReadMaterials(const tg::Model& m, ModelAsset& out) {
    for (const tg::Material& mat : m.materials) {
        ModelMaterial r;
        r.name = mat.name;
        const auto& pbr = mat.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            r.baseColor = Color(static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                                static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3]));
        r.metallic = std::clamp(static_cast<float>(pbr.metallicFactor), 0.0f, 1.0f);
        r.roughness = std::clamp(static_cast<float>(pbr.roughnessFactor), 0.0f, 1.0f);
        // Emissive is not clamped, unlike metallic and roughness above, so values over 1 pass
        // through.
        if (mat.emissiveFactor.size() == 3)
            r.emissive = Color(static_cast<float>(mat.emissiveFactor[0]), static_cast<float>(mat.emissiveFactor[1]),
                               static_cast<float>(mat.emissiveFactor[2]), 1);
        r.baseColorTexture = TextureIndex(m, pbr.baseColorTexture.index);
        r.metallicRoughnessTexture = TextureIndex(m, pbr.metallicRoughnessTexture.index);
        r.normalTexture = TextureIndex(m, mat.normalTexture.index);
        out.materials.push_back(std::move(r));
    }
}

// Returns false when the attribute is absent and leaves `index` as it was. The number found is not
// checked here; ReadAccessor does that.
bool AttributeIndex(const tg::Primitive& p, const char* name, int& index) {
    auto it = p.attributes.find(name);
    if (it == p.attributes.end()) return false;
    index = it->second;
    return true;
}

// The base colour texture every primitive of `mesh` samples, when they all
// sample the same one and carry texture coordinates; else -1.
int SharedTexture(const tg::Mesh& mesh, const ModelAsset& asset) {
    // -1 means no texture seen yet. Leaving early on any mismatch is needed because the primitives
    // are merged into one MeshData with a single texture; on -1, ReadPrimitive bakes the colours
    // into the vertices instead.
    int shared = -1;
    for (const tg::Primitive& p : mesh.primitives) {
        if (p.material < 0 || static_cast<size_t>(p.material) >= asset.materials.size()) return -1;
        const int t = asset.materials[static_cast<size_t>(p.material)].baseColorTexture;
        if (t < 0 || p.attributes.find("TEXCOORD_0") == p.attributes.end()) return -1;
        if (shared >= 0 && t != shared) return -1;
        shared = t;
    }
    // A mesh without primitives leaves `shared` at -1, so the index must be tested before the
    // texture is looked up.
    return shared >= 0 && !asset.textures[static_cast<size_t>(shared)].empty() ? shared : -1;
}

// `keepUv`: the mesh samples its texture on the GPU (keep uv, bake no texture).
bool ReadPrimitive(const tg::Model& m, const tg::Primitive& p, const ModelAsset& asset, MeshData& mesh,
                   Problems& pr, const std::string& field, bool keepUv) {
    // glTF's default mode is triangles, so a mode left unset (-1) is accepted as well.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
        return pr.Fail(field + ".mode", "only triangle lists are drawn");
    int posIndex = -1;
    if (!AttributeIndex(p, "POSITION", posIndex)) return pr.Fail(field + ".attributes", "POSITION is missing");
    std::vector<float> pos, nrm, uv, col, joints, weights;
    size_t count = 0;
    if (!ReadAccessor(m, posIndex, 3, pos, pr, field + ".attributes.POSITION", &count)) return false;
    // Primitives of a mesh are appended to one vertex list, and `base` is where this one starts.
    // With 100 vertices already there, its local index 5 becomes 105.
    const size_t base = mesh.vertices.size();
    if (count == 0) return pr.Fail(field + ".attributes.POSITION", "no vertices");
    // The limit applies to the whole mesh, not to one primitive, so many primitives cannot add up
    // past it.
    if (base + count > kMaxVertices) return pr.Fail(field, "more than a million vertices");
    int idx = -1;
    if (AttributeIndex(p, "NORMAL", idx)) {
        size_t n = 0;
        if (!ReadAccessor(m, idx, 3, nrm, pr, field + ".attributes.NORMAL", &n)) return false;
        if (n != count) return pr.Fail(field + ".attributes.NORMAL", "not one per vertex");
    }
    if (AttributeIndex(p, "TEXCOORD_0", idx)) {
        size_t n = 0;
        if (!ReadAccessor(m, idx, 2, uv, pr, field + ".attributes.TEXCOORD_0", &n)) return false;
        if (n != count) return pr.Fail(field + ".attributes.TEXCOORD_0", "not one per vertex");
    }
    if (AttributeIndex(p, "COLOR_0", idx)) {
        // COLOR_0 may be RGB or RGBA, so the accessor's type is looked at first. A bad index falls
        // to 4 and is then reported by ReadAccessor.
        const int comps = idx >= 0 && static_cast<size_t>(idx) < m.accessors.size() &&
                                  m.accessors[static_cast<size_t>(idx)].type == TINYGLTF_TYPE_VEC3
                              ? 3
                              : 4;
        size_t n = 0;
        if (!ReadAccessor(m, idx, comps, col, pr, field + ".attributes.COLOR_0", &n)) return false;
        if (n != count) return pr.Fail(field + ".attributes.COLOR_0", "not one per vertex");
        if (comps == 3) {
            // RGB is widened to RGBA with alpha 1, so the colour loop below can assume four values
            // per vertex.
            std::vector<float> rgba(count * 4, 1.0f);
            for (size_t i = 0; i < count; ++i) std::copy_n(&col[i * 3], 3, &rgba[i * 4]);
            col.swap(rgba);
        }
    }
    const bool hasJoints = AttributeIndex(p, "JOINTS_0", idx);
    if (hasJoints) {
        size_t n = 0;
        if (!ReadAccessor(m, idx, 4, joints, pr, field + ".attributes.JOINTS_0", &n)) return false;
        if (n != count) return pr.Fail(field + ".attributes.JOINTS_0", "not one per vertex");
        int wIndex = -1;
        if (!AttributeIndex(p, "WEIGHTS_0", wIndex)) return pr.Fail(field + ".attributes", "JOINTS_0 without WEIGHTS_0");
        if (!ReadAccessor(m, wIndex, 4, weights, pr, field + ".attributes.WEIGHTS_0", &n)) return false;
        if (n != count) return pr.Fail(field + ".attributes.WEIGHTS_0", "not one per vertex");
    }
    // The first primitive (base 0) decides whether the mesh is skinned and the others must agree.
    // Otherwise mesh.skin would no longer line up with mesh.vertices.
    if (hasJoints != mesh.skinned() && base > 0)
        return pr.Fail(field + ".attributes", "some primitives of the mesh are skinned and some are not");

    std::vector<float> indices;
    if (p.indices >= 0) {
        if (!ReadAccessor(m, p.indices, 1, indices, pr, field + ".indices")) return false;
    } else {
        // Without an index list the vertices form triangles in order, so 0, 1, 2, ... is written
        // out and the rest of the function handles one case.
        indices.resize(count);
        for (size_t i = 0; i < count; ++i) indices[i] = static_cast<float>(i);
    }
    if (indices.size() % 3 != 0) return pr.Fail(field + ".indices", "not a whole number of triangles");

    // The primitive's colour: vertex colour x base colour x texture at the vertex.
    const ModelMaterial* mat = p.material >= 0 && static_cast<size_t>(p.material) < asset.materials.size()
                                   ? &asset.materials[static_cast<size_t>(p.material)]
                                   : nullptr;
    // With keepUv the texture is left out of the baked colour, otherwise it would be applied here
    // and again when the mesh is drawn.
    const Image* tex = !keepUv && mat && mat->baseColorTexture >= 0 && !uv.empty()
                           ? &asset.textures[static_cast<size_t>(mat->baseColorTexture)]
                           : nullptr;
    if (tex && tex->empty()) tex = nullptr;
    const Color factor = mat ? mat->baseColor : Color(1, 1, 1, 1);

    mesh.vertices.resize(base + count);
    if (hasJoints) mesh.skin.resize(base + count);
    // SharedTexture returned a texture only if all primitives have TEXCOORD_0, and its count was
    // checked above, so uv is filled here and mesh.uv stays one entry per vertex.
    if (keepUv)
        for (size_t i = 0; i < count; ++i) mesh.uv.emplace_back(uv[i * 2], uv[i * 2 + 1]);
    for (size_t i = 0; i < count; ++i) {
        Vertex& v = mesh.vertices[base + i];
        v.position = MirrorPoint(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]);
        // A normal flips along X just like a position, because a mirror keeps lengths and angles.
        if (!nrm.empty()) v.normal = MirrorPoint(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]).normalized();
        float c[4] = {factor.r, factor.g, factor.b, factor.a};
        if (!col.empty())
            for (int k = 0; k < 4; ++k) c[k] *= col[i * 4 + static_cast<size_t>(k)];
        if (tex) {
            Color32 t = SampleTexture(*tex, uv[i * 2], uv[i * 2 + 1]);
            c[0] *= t.r / 255.0f;
            c[1] *= t.g / 255.0f;
            c[2] *= t.b / 255.0f;
            c[3] *= t.a / 255.0f;
        }
        // For example, a base colour of 0.5, a vertex colour of 1 and a texel of 128 give 0.5 *
        // 128 / 255 = 0.251, stored as 64.
        for (int k = 0; k < 4; ++k) v.color[k] = ToByte(c[k]);
        if (hasJoints) {
            SkinWeights& w = mesh.skin[base + i];
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                float j = joints[i * 4 + static_cast<size_t>(k)];
                float wt = std::max(weights[i * 4 + static_cast<size_t>(k)], 0.0f);
                // Must precede the cast to a byte, which would not hold an arbitrary number. The
                // limit is the general one for all skins; ReadSkins compares with the actual skin,
                // which is not known here.
                if (j < 0 || j >= static_cast<float>(kMaxSkinJoints))
                    return pr.Fail(field + ".attributes.JOINTS_0",
                                   "joint " + Number(j) + " is past the " +
                                       std::to_string(kMaxSkinJoints) + " joints a skin may have");
                w.joints[k] = static_cast<uint8_t>(j);
                w.weights[k] = wt;
                sum += wt;
            }
            // Weights are scaled to add up to 1, so 0.2 and 0.2 become 0.5 and 0.5. A total near
            // zero cannot be scaled and is refused before the division.
            if (sum <= 1e-6f) return pr.Fail(field + ".attributes.WEIGHTS_0", "a vertex with no weight");
            for (float& f : w.weights) f /= sum;
        }
    }
    // Remembered so that the normals below are built from this primitive's triangles and not from
    // those of earlier ones.
    const size_t firstIndex = mesh.indices.size();
    for (size_t t = 0; t < indices.size(); t += 3) {
        uint32_t tri[3];
        for (int k = 0; k < 3; ++k) {
            float f = indices[t + static_cast<size_t>(k)];
            // Compared with this primitive's own count, before `base` is added, so an index cannot
            // reach another primitive's vertices.
            if (f < 0 || f >= static_cast<float>(count))
                return pr.Fail(field + ".indices", "index " + Number(f) + " is past the " +
                                                       std::to_string(count) + " vertices");
            tri[k] = static_cast<uint32_t>(base + static_cast<size_t>(f));
        }
        // Mirroring turns the winding around; swapping two corners turns it back.
        mesh.indices.push_back(tri[0]);
        // Corners 0, 1, 2 are stored as 0, 2, 1.
        mesh.indices.push_back(tri[2]);
        mesh.indices.push_back(tri[1]);
    }
    if (nrm.empty()) {
        // No normals in the file: each vertex takes the normal of the faces using it.
        for (size_t t = firstIndex; t < mesh.indices.size(); t += 3) {
            Vertex& a = mesh.vertices[mesh.indices[t]];
            Vertex& b = mesh.vertices[mesh.indices[t + 1]];
            Vertex& c = mesh.vertices[mesh.indices[t + 2]];
            // The cross product is left unnormalised: its length is twice the triangle's area, so
            // larger faces pull a shared vertex's normal more. It uses mirrored positions and
            // swapped corners, which keeps it consistent with the final winding.
            Vector3 n = Vector3::Cross(b.position - a.position, c.position - a.position);
            a.normal += n;
            b.normal += n;
            c.normal += n;
        }
        for (size_t i = base; i < mesh.vertices.size(); ++i) {
            Vector3& n = mesh.vertices[i].normal;
            // A sum of zero length has no direction to normalise, as when two opposite faces
            // cancel out, so up is used instead.
            n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up;
        }
    }
    return true;
}

bool ReadMeshes(const tg::Model& m, ModelAsset& out, Problems& pr) {
    for (size_t i = 0; i < m.meshes.size(); ++i) {
        const tg::Mesh& src = m.meshes[i];
        ModelMesh mesh;
        mesh.name = src.name;
        auto data = std::make_shared<MeshData>();
        // Decided before the loop because it sets keepUv for all primitives at once. It reads
        // out.materials and out.textures, which must already be filled.
        mesh.texture = SharedTexture(src, out);
        for (size_t k = 0; k < src.primitives.size(); ++k) {
            const tg::Primitive& p = src.primitives[k];
            if (!ReadPrimitive(m, p, out, *data, pr, Field("meshes", i) + Field(".primitives", k), mesh.texture >= 0))
                return false;
            // One entry per primitive, in order, with -1 where the primitive has no usable
            // material.
            mesh.materials.push_back(p.material >= 0 && static_cast<size_t>(p.material) < out.materials.size()
                                         ? p.material
                                         : -1);
        }
        // A primitive with no vertices has already failed in ReadPrimitive, so an empty list can
        // only mean the mesh has no primitives.
        if (data->vertices.empty()) return pr.Fail(Field("meshes", i), "no primitives");
        mesh.mesh = std::move(data);
        out.meshes.push_back(std::move(mesh));
    }
    return true;
}

bool ReadNodes(const tg::Model& m, ModelAsset& out, Problems& pr) {
    const size_t n = m.nodes.size();
    // All nodes exist before the loop starts, because a child may come later in the file than its
    // parent and has its `parent` written from here.
    out.nodes.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const tg::Node& src = m.nodes[i];
        ModelNode& node = out.nodes[i];
        const std::string field = Field("nodes", i);
        node.name = src.name;
        if (src.mesh >= 0 && static_cast<size_t>(src.mesh) >= out.meshes.size())
            return pr.Fail(field + ".mesh", "mesh " + std::to_string(src.mesh) + " does not exist");
        // Checked against the file's list because ReadSkins runs later and out.skins is still
        // empty.
        if (src.skin >= 0 && static_cast<size_t>(src.skin) >= m.skins.size())
            return pr.Fail(field + ".skin", "skin " + std::to_string(src.skin) + " does not exist");
        node.mesh = src.mesh;
        node.skin = src.skin;
        // A node gives either a matrix or separate parts. The matrix is split into parts so that
        // nodes have one form, the same one that clips animate.
        if (src.matrix.size() == 16) {
            float f[16];
            for (int k = 0; k < 16; ++k) f[k] = static_cast<float>(src.matrix[static_cast<size_t>(k)]);
            Matrix4x4 mm = MirrorMatrix(f);
            Vector3 c0(mm(0, 0), mm(1, 0), mm(2, 0)), c1(mm(0, 1), mm(1, 1), mm(2, 1)), c2(mm(0, 2), mm(1, 2), mm(2, 2));
            node.translation = mm.GetPosition();
            // The length of each of the first three columns is the scale along that axis: a column
            // (0, 2, 0) means 2.
            node.scale = {c0.magnitude(), c1.magnitude(), c2.magnitude()};
            // The columns are divided by these lengths next, so a zero or non-finite scale has to
            // stop here.
            if (node.scale.x <= 0 || node.scale.y <= 0 || node.scale.z <= 0 || !std::isfinite(node.scale.x) ||
                !std::isfinite(node.scale.y) || !std::isfinite(node.scale.z))
                return pr.Fail(field + ".matrix", "not a translation, rotation and scale");
            // Column 2 is the node's forward (Z) and column 1 its up (Y). Dividing by the scale
            // leaves pure directions, and X follows from the two.
            node.rotation = Quaternion::LookRotation(c2 / node.scale.z, c1 / node.scale.y);
        } else {
            if (src.translation.size() == 3)
                node.translation = MirrorPoint(static_cast<float>(src.translation[0]),
                                               static_cast<float>(src.translation[1]),
                                               static_cast<float>(src.translation[2]));
            if (src.rotation.size() == 4)
                node.rotation = MirrorRotation(static_cast<float>(src.rotation[0]), static_cast<float>(src.rotation[1]),
                                               static_cast<float>(src.rotation[2]), static_cast<float>(src.rotation[3]));
            // Scale is not mirrored: stretching along an axis is the same whichever way that axis
            // points.
            if (src.scale.size() == 3)
                node.scale = {static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]),
                              static_cast<float>(src.scale[2])};
        }
        for (int c : src.children) {
            if (c < 0 || static_cast<size_t>(c) >= n)
                return pr.Fail(field + ".children", "node " + std::to_string(c) + " does not exist");
            if (static_cast<size_t>(c) == i) return pr.Fail(field + ".children", "the node is its own child");
            // Also catches a child listed twice under the same node. The loop check below depends
            // on each node having at most one parent.
            if (out.nodes[static_cast<size_t>(c)].parent >= 0)
                return pr.Fail(field + ".children", "node " + std::to_string(c) + " has two parents");
            out.nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
            node.children.push_back(c);
        }
    }
    // Parents before children; a node never reached from a root sits in a loop.
    for (size_t i = 0; i < n; ++i)
        if (out.nodes[i].parent < 0) out.order.push_back(static_cast<int>(i));
    // The list serves as its own queue and grows while it is walked, so it is indexed, not
    // iterated. Roots 0 and 3, with 1 and 2 under node 0, give 0, 3, 1, 2. With one parent per
    // node nothing is added twice, so the walk ends.
    for (size_t k = 0; k < out.order.size(); ++k)
        for (int c : out.nodes[static_cast<size_t>(out.order[k])].children) out.order.push_back(c);
    // Nodes 1 and 2 that are each other's child both have a parent, so neither counts as a root
    // and the list comes out two short.
    if (out.order.size() != n) return pr.Fail("nodes", "the hierarchy has a loop");
    return true;
}

// Runs after ReadMeshes and ReadNodes: joints are node indices, and the closing check needs the
// finished nodes and meshes.
bool ReadSkins(const tg::Model& m, ModelAsset& out, Problems& pr) {
    for (size_t i = 0; i < m.skins.size(); ++i) {
        const tg::Skin& src = m.skins[i];
        const std::string field = Field("skins", i);
        ModelSkin skin;
        skin.name = src.name;
        if (src.joints.empty() || src.joints.size() > static_cast<size_t>(kMaxSkinJoints))
            return pr.Fail(field + ".joints",
                           "a skin needs 1 to " + std::to_string(kMaxSkinJoints) + " joints, not " +
                               std::to_string(src.joints.size()));
        for (int j : src.joints) {
            if (j < 0 || static_cast<size_t>(j) >= out.nodes.size())
                return pr.Fail(field + ".joints", "node " + std::to_string(j) + " does not exist");
            // File order is kept because a vertex's joint number is a position in this list, not a
            // node index.
            skin.joints.push_back(j);
        }
        if (src.inverseBindMatrices >= 0) {
            std::vector<float> f;
            size_t count = 0;
            if (!ReadAccessor(m, src.inverseBindMatrices, 16, f, pr, field + ".inverseBindMatrices", &count))
                return false;
            if (count != skin.joints.size())
                return pr.Fail(field + ".inverseBindMatrices", "not one per joint");
            // The matrices need the same mirroring as the vertices and nodes they are combined
            // with, or the skinned pose would mix two spaces.
            for (size_t k = 0; k < count; ++k) skin.inverseBind.push_back(MirrorMatrix(&f[k * 16]));
        } else {
            // glTF takes a missing list to mean identity matrices. Filling them in keeps
            // inverseBind as long as joints in both cases.
            skin.inverseBind.assign(skin.joints.size(), Matrix4x4::identity);
        }
        out.skins.push_back(std::move(skin));
    }
    // Every skinned mesh's joints must exist in the skin its node uses.
    for (size_t i = 0; i < out.nodes.size(); ++i) {
        const ModelNode& node = out.nodes[i];
        // The check goes by node because a mesh has no skin of its own; two nodes may draw one
        // mesh with different skins, and each pair is tested.
        if (node.mesh < 0 || node.skin < 0) continue;
        const MeshData& mesh = *out.meshes[static_cast<size_t>(node.mesh)].mesh;
        const size_t joints = out.skins[static_cast<size_t>(node.skin)].joints.size();
        for (const SkinWeights& w : mesh.skin)
            for (int k = 0; k < 4; ++k)
                if (w.weights[k] > 0 && w.joints[k] >= joints)
                    return pr.Fail(Field("meshes", static_cast<size_t>(node.mesh)),
                                   "joint " + std::to_string(w.joints[k]) + " is past the " + std::to_string(joints) +
                                       " joints of skin " + std::to_string(node.skin));
    }
    return true;
}

bool ReadClips(const tg::Model& m, ModelAsset& out, Problems& pr) {
    for (size_t i = 0; i < m.animations.size(); ++i) {
        const tg::Animation& src = m.animations[i];
        const std::string field = Field("animations", i);
        ModelClip clip;
        clip.name = src.name;
        for (size_t c = 0; c < src.channels.size(); ++c) {
            const tg::AnimationChannel& ch = src.channels[c];
            const std::string cf = field + Field(".channels", c);
            ModelChannel out_ch;
            // Skipped before the other checks, so a morph channel cannot make the load fail,
            // though it still counts in the channel numbers used in messages.
            if (ch.target_path == "weights") continue;  // morph targets are not drawn
            if (ch.target_path == "translation")
                out_ch.path = ChannelPath::Translation;
            else if (ch.target_path == "rotation")
                out_ch.path = ChannelPath::Rotation;
            else if (ch.target_path == "scale")
                out_ch.path = ChannelPath::Scale;
            else
                return pr.Fail(cf + ".target.path", "\"" + ch.target_path + "\" is not translation, rotation or scale");
            if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= out.nodes.size())
                return pr.Fail(cf + ".target.node", "node " + std::to_string(ch.target_node) + " does not exist");
            out_ch.node = ch.target_node;
            if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= src.samplers.size())
                return pr.Fail(cf + ".sampler", "sampler " + std::to_string(ch.sampler) + " does not exist");
            const tg::AnimationSampler& s = src.samplers[static_cast<size_t>(ch.sampler)];
            const std::string sf = field + Field(".samplers", static_cast<size_t>(ch.sampler));
            // Cubic spline keys hold (in-tangent, value, out-tangent): the values play linearly.
            const bool cubic = s.interpolation == "CUBICSPLINE";
            // Both LINEAR and CUBICSPLINE end up as Linear.
            out_ch.interpolation = s.interpolation == "STEP" ? ChannelInterpolation::Step : ChannelInterpolation::Linear;
            size_t keys = 0;
            // The times are copied into each channel, so two channels that use one sampler do not
            // share storage.
            if (!ReadAccessor(m, s.input, 1, out_ch.times, pr, sf + ".input", &keys)) return false;
            if (keys == 0 || keys > kMaxKeys) return pr.Fail(sf + ".input", "no keys, or too many");
            // Times must rise strictly, so two neighbouring keys never have a zero gap between
            // them to divide by.
            for (size_t k = 1; k < keys; ++k)
                if (!(out_ch.times[k] > out_ch.times[k - 1]))
                    return pr.Fail(sf + ".input", "key times must rise");
            if (out_ch.times[0] < 0) return pr.Fail(sf + ".input", "a negative key time");
            const int comps = out_ch.path == ChannelPath::Rotation ? 4 : 3;
            std::vector<float> vals;
            size_t valueCount = 0;
            if (!ReadAccessor(m, s.output, comps, vals, pr, sf + ".output", &valueCount)) return false;
            const size_t perKey = cubic ? 3 : 1;
            if (valueCount != keys * perKey) return pr.Fail(sf + ".output", "not one value per key");
            for (size_t k = 0; k < keys; ++k) {
                // For cubic keys the middle of each three is the value. Key 1 is element 1 * 3 + 1
                // = 4, and for a translation that starts at float 12. Plain keys use element k.
                const float* v = &vals[(k * perKey + (cubic ? 1 : 0)) * static_cast<size_t>(comps)];
                // Values are stored as four floats for all paths, with w set to 0 where there are
                // three. Translation and rotation are mirrored exactly as in ReadNodes, so an
                // animated node stays in the same space as its rest pose; scale needs no change.
                switch (out_ch.path) {
                    case ChannelPath::Translation: {
                        Vector3 p = MirrorPoint(v[0], v[1], v[2]);
                        out_ch.values.emplace_back(p.x, p.y, p.z, 0.0f);
                        break;
                    }
                    case ChannelPath::Rotation: {
                        Quaternion q = MirrorRotation(v[0], v[1], v[2], v[3]);
                        out_ch.values.emplace_back(q.x, q.y, q.z, q.w);
                        break;
                    }
                    case ChannelPath::Scale:
                        out_ch.values.emplace_back(v[0], v[1], v[2], 0.0f);
                        break;
                }
            }
            // The clip lasts until the latest last key among its channels. Taking back() is enough
            // because the times rise.
            clip.length = std::max(clip.length, out_ch.times.back());
            clip.channels.push_back(std::move(out_ch));
        }
        out.clips.push_back(std::move(clip));
    }
    return true;
}

}  // namespace

// Names need not be unique; the first match in file order wins, and -1 means none.
int ModelAsset::FindNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer goes into `clips`, so it is valid only while this asset lives and the list is
// unchanged. With equal names the first clip wins.
const ModelClip* ModelAsset::FindClip(std::string_view name) const {
    for (const ModelClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Walks parents before children, so among several skinned nodes it picks one nearest to a root,
// not the first in the file. -1 means the model has none.
int ModelAsset::SkinnedNode() const {
    for (int i : order) {
        const ModelNode& n = nodes[static_cast<size_t>(i)];
        if (n.mesh >= 0 && n.skin >= 0 && meshes[static_cast<size_t>(n.mesh)].mesh->skinned()) return i;
    }
    return -1;
}

ModelLoad LoadModelFromMemory(const uint8_t* data, size_t size, const std::string& name) {
    Problems pr{name, {}};
    ModelLoad result;
    // 12 bytes is the length of the .glb header. The size test comes first so that memcmp has four
    // bytes to look at.
    if (size < 12 || std::memcmp(data, "glTF", 4) != 0) {
        pr.Fail("header", "not a binary glTF (.glb) file");
        result.error = pr.error;
        return result;
    }
    // tinygltf takes the length as an unsigned int, and a larger size would be cut short by the
    // cast below.
    if (size > 0xFFFFFFFFu) {
        pr.Fail("header", "larger than 4 GB");
        result.error = pr.error;
        return result;
    }
    tg::Model model;
    tg::TinyGLTF gltf;
    ImageSlot images;
    // tinygltf keeps a plain pointer to `images`, so it must outlive the load call. ReadTextures
    // reads the decoded pictures from it afterwards.
    gltf.SetImageLoader(LoadImage, &images);
    std::string err, warn;
    bool ok = false;
    try {
        ok = gltf.LoadBinaryFromMemory(&model, &err, &warn, data, static_cast<unsigned>(size));
    } catch (const std::exception& e) {
        // The JSON parser underneath reports some broken files by throwing.
        err = e.what();
        ok = false;
    }
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        // The error is shown as one line, so trailing breaks are dropped and inner ones become
        // spaces.
        std::replace(err.begin(), err.end(), '\n', ' ');
        pr.Fail("file", err.empty() ? "the file could not be read" : err);
        result.error = pr.error;
        return result;
    }
    auto asset = std::make_shared<ModelAsset>();
    asset->source = name;
    // The pictures come first because SharedTexture and ReadPrimitive look inside them to choose
    // between sampling and baking.
    bool read = ReadTextures(model, images, *asset, pr);
    if (read) ReadMaterials(model, *asset);
    // The && chain stops at the first reader that fails, so the later ones can rely on indices
    // that were checked earlier.
    read = read && ReadMeshes(model, *asset, pr) && ReadNodes(model, *asset, pr) && ReadSkins(model, *asset, pr) &&
           ReadClips(model, *asset, pr);
    if (!read) {
        // The partly filled asset is dropped here, so a caller sees either a complete model or
        // null with an error.
        result.error = pr.error;
        return result;
    }
    result.model = std::move(asset);
    return result;
}

ModelLoad LoadModelFile(const std::filesystem::path& path, const std::string& name) {
    // Used as the prefix of messages and as the asset's `source`; the path stands in when no name
    // is given.
    const std::string shown = name.empty() ? path.string() : name;
    // Through the one content reader, which reads inside the APK on Android.
    std::string data;
    // The content is handled as raw bytes with an explicit size, so zero bytes inside a .glb do
    // not end it early.
    if (!ReadTextFile(path, data)) return {nullptr, shown + ": file: cannot be opened"};
    return LoadModelFromMemory(reinterpret_cast<const uint8_t*>(data.data()), data.size(), shown);
}

namespace {

// The state behind all ModelLibrary functions. `mutex` guards the other fields, so they are
// touched only while it is held.
struct Library {
    std::mutex mutex;
    std::filesystem::path models;
    std::filesystem::path data;
    // Separate from `data` because an empty path is a valid choice, meaning no mods. Without the
    // flag, Get could not tell it from "not set yet".
    bool dataSet = false;
    std::map<std::string, ModelLoad> loaded;
};

// Built on first use, so ModelLibrary also works when called during the start-up of other static
// objects.
Library& Lib() {
    static Library lib;
    return lib;
}

}  // namespace

void ModelLibrary::SetModelsFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(Lib().mutex);
    Lib().models = folder;
    // Cached results came from the old folder and must be loaded again. Models already handed out
    // live on through their shared pointers.
    Lib().loaded.clear();
}

void ModelLibrary::SetDataFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(Lib().mutex);
    Lib().data = folder;
    // Stops Get from replacing this folder with the resolved default, even when the folder is
    // empty.
    Lib().dataSet = true;
    Lib().loaded.clear();
}

void ModelLibrary::Clear() {
    std::lock_guard lock(Lib().mutex);
    // Failures are forgotten too, so this is also how a file repaired on disk gets another try.
    Lib().loaded.clear();
}

// Null means that neither the mod nor the shipped file could be loaded, and the caller has to fall
// back; LastError tells why.
std::shared_ptr<const ModelAsset> ModelLibrary::Get(const std::string& relative) {
    Library& lib = Lib();
    // Held through the whole load, so two threads asking for one model read it once and the second
    // waits. The mutex is not recursive: code called from here must not call ModelLibrary again.
    std::lock_guard lock(lib.mutex);
    auto it = lib.loaded.find(relative);
    // A remembered failure returns null at once, so a missing file is not read and logged again on
    // each request.
    if (it != lib.loaded.end()) return it->second.model;
    // Found on first need, so a program or test that sets its own folder beforehand never triggers
    // the lookup.
    if (!lib.dataSet) {
        lib.data = ResolveDataFolder({});
        lib.dataSet = true;
    }
    const std::filesystem::path shipped = (lib.models.empty() ? ContentPath("models") : lib.models) / relative;
    ModelLoad load;
    std::error_code ec;
    const std::filesystem::path mod = lib.data.empty() ? std::filesystem::path() : lib.data / "mods" / "models" / relative;
    // The overload with `ec` reports a file system error as "no such file" instead of throwing.
    if (!mod.empty() && std::filesystem::is_regular_file(mod, ec)) {
        load = LoadModelFile(mod, mod.string());
        if (load.ok()) Debug::Log("model " + relative + " replaced by " + mod.string());
        else Debug::LogError(load.error + " (the shipped model is used)");
    }
    // Reached with nothing loaded when there is no mod or the mod is broken. The new result
    // replaces the old one along with its error, so LastError then speaks of the shipped file.
    if (!load.ok()) {
        load = LoadModelFile(shipped, shipped.string());
        if (!load.ok()) Debug::LogWarning(load.error + " (the procedural model is used)");
    }
    // Stored whether it worked or not; emplace returns the position of the new entry, whose model
    // is handed out.
    return lib.loaded.emplace(relative, std::move(load)).first->second.model;
}

// Returns a copy, so the text stays usable after the lock is released. It is empty if the model
// loaded or was not requested since the cache was last cleared; a broken mod covered by the
// shipped model shows up just in the log.
std::string ModelLibrary::LastError(const std::string& relative) {
    std::lock_guard lock(Lib().mutex);
    auto it = Lib().loaded.find(relative);
    return it == Lib().loaded.end() ? std::string() : it->second.error;
}

}  // namespace fps
