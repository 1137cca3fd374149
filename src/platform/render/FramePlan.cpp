#include "platform/render/FramePlan.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Particles.h"

namespace fps {

namespace {

// Returns whether the model matrix mirrors.
bool FillInstance(const DrawItem& item, InstanceData& out) {
    const float* m = item.model.m;
    std::copy(m, m + 16, out.model);
    // Cofactors of the upper 3x3 = det * inverse transpose; the sign of det
    // keeps normals pointing out, and the shader normalises the length away.
    float a = m[0], b = m[4], c = m[8];
    float d = m[1], e = m[5], f = m[9];
    float g = m[2], h = m[6], i = m[10];
    float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    float det = a * c00 + b * c01 + c * c02;
    float s = det < 0 ? -1.0f : 1.0f;
    // Column-major: column j holds cofactors C(0..2, j).
    float n[9] = {c00, c10, c20, c01, c11, c21, c02, c12, c22};
    // For a mirror in x, scale (-1, 1, 1), the cofactor diagonal is (1, -1, -1) and det is -1;
    // multiplying by the sign gives (-1, 1, 1), the correct normal matrix. Without it the normals
    // would point inward.
    for (int k = 0; k < 9; ++k) out.normal[k] = n[k] * s;
    out.tint[0] = item.tint.r;
    out.tint[1] = item.tint.g;
    out.tint[2] = item.tint.b;
    out.tint[3] = item.tint.a;
    return det < 0;
}

// Mirrored instances first bit, then material, then mesh: one batch per distinct key.
uint64_t BatchKey(bool mirrored, uint32_t material, uint32_t mesh) {
    // Material 2 with mesh 5, not mirrored, gives 0x0000000200000005. The material loses its top
    // bit to make room for the mirror flag.
    return (static_cast<uint64_t>(mirrored) << 63) | (static_cast<uint64_t>(material & 0x7FFFFFFFu) << 32) | mesh;
}

// Skinned items sort after every plain batch, one key each (their palettes differ).
uint64_t SkinnedKey(uint32_t item) { return (0x7FFFFFFFull << 32) | item; }

uint64_t ItemKey(const FramePlan& plan, uint32_t i, uint32_t material, uint32_t mesh) {
    if (plan.itemSkin[i] >= 0) return SkinnedKey(i) | (static_cast<uint64_t>(plan.itemMirrored[i]) << 63);
    return BatchKey(plan.itemMirrored[i], material, mesh);
}

// The palette a skinned item is drawn with, or -1 (a plain mesh, or no valid
// palette: the mesh then shows its bind pose).
int ItemSkin(const FrameDesc& frame, const DrawItem& item, const MeshInfo& mesh) {
    if (!mesh.skinned || item.skin < 0 || static_cast<size_t>(item.skin) >= frame.skins.size()) return -1;
    const SkinPalette& p = frame.skins[static_cast<size_t>(item.skin)];
    if (p.count == 0 || p.count > static_cast<uint32_t>(kMaxSkinJoints) ||
        static_cast<size_t>(p.first) + p.count > frame.joints.size())
        return -1;
    return item.skin;
}

// A posed skin reaches past its bind pose (a swung arm, a body lying down):
// a cube around the bind box's centre, its half side the box's longest half
// side plus a fifth, holds every pose the clips make.
MeshBounds SkinnedBounds(const MeshBounds& bind) {
    Vector3 c = bind.center();
    Vector3 e = bind.size() * 0.5f;
    float r = Mathf::Max(e.x, Mathf::Max(e.y, e.z)) * 1.2f;
    Vector3 h(r, r, r);
    return {c - h, c + h};
}

bool ItemValid(const DrawItem& item, const std::vector<MeshInfo>& meshes, const std::vector<uint8_t>& materials) {
    // The layer is later used as a shift count on a 32-bit mask, so it must stay within 0..31.
    if (item.layer < 0 || item.layer > 31) return false;
    // Ids count from 1, with 0 meaning none, hence the value - 1 when indexing.
    if (item.mesh.value == 0 || item.mesh.value > meshes.size() || !meshes[item.mesh.value - 1].live) return false;
    if (item.material.value == 0 || item.material.value > materials.size() || !materials[item.material.value - 1])
        return false;
    return true;
}

// Sorts (key, item) pairs and appends one batch per run of equal keys,
// copying each item's instance data in batch order.
void EmitBatches(FramePlan& plan, std::vector<std::pair<uint64_t, uint32_t>>& keyed, const FrameDesc& frame,
                 const std::vector<MeshInfo>& meshes, bool withMaterial, std::vector<PlannedBatch>& out,
                 int64_t& triangles) {
    std::sort(keyed.begin(), keyed.end());
    for (size_t k = 0; k < keyed.size();) {
        size_t end = k;
        while (end < keyed.size() && keyed[end].first == keyed[k].first) ++end;
        const DrawItem& first = frame.items[keyed[k].second];
        PlannedBatch batch;
        batch.mesh = first.mesh;
        batch.material = withMaterial ? first.material : MaterialId{};
        batch.mirrored = (keyed[k].first >> 63) != 0;
        batch.firstInstance = static_cast<uint32_t>(plan.instances.size());
        batch.instanceCount = static_cast<uint32_t>(end - k);
        const MeshInfo& info = meshes[first.mesh.value - 1];
        batch.indexCount = !withMaterial && info.shadowIndexCount > 0 ? info.shadowIndexCount : info.indexCount;
        batch.skin = plan.itemSkin[keyed[k].second];
        for (size_t j = k; j < end; ++j) plan.instances.push_back(plan.itemData[keyed[j].second]);
        triangles += static_cast<int64_t>(batch.indexCount / 3) * batch.instanceCount;
        out.push_back(batch);
        k = end;
    }
}

void PlanShadow(const FrameDesc& frame, const std::vector<MeshInfo>& meshes, FramePlan& plan) {
    PlannedShadow& sh = plan.shadow;
    sh.active = false;
    const ShadowSettings& settings = frame.environment.shadows;
    Vector3 dir = frame.environment.sun.direction.normalized();
    if (!settings.enabled || dir.sqrMagnitude() == 0 || plan.cameras.empty()) return;

    // The shadow follows the first camera that paints the world (weapon cameras only clear depth).
    const PlannedCamera* focus = &plan.cameras.front();
    for (const PlannedCamera& c : plan.cameras) {
        ClearFlags f = frame.cameras[c.cameraIndex].clearFlags;
        if (f == ClearFlags::Skybox || f == ClearFlags::SolidColor) {
            focus = &c;
            break;
        }
    }
    const RenderCamera& cam = frame.cameras[focus->cameraIndex];
    int res = 256;
    while (res * 2 <= std::clamp(settings.resolution, 256, 4096)) res *= 2;
    float half = Mathf::Max(settings.distance, 1.0f);

    // Most of the covered square lies ahead of the camera, where the player looks.
    Vector3 fwd = cam.rotation.normalized() * Vector3::forward;
    Vector3 flat(fwd.x, 0, fwd.z);
    Vector3 center = cam.position + flat.normalized() * (half * 0.4f);

    Quaternion lightRot = Quaternion::LookRotation(dir, Mathf::Abs(dir.y) > 0.99f ? Vector3::forward : Vector3::up);
    // Snap the centre to whole texels across the light so shadow edges do not crawl as the camera moves.
    float texel = 2.0f * half / static_cast<float>(res);
    Vector3 local = Quaternion::Inverse(lightRot) * center;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    center = lightRot * local;

    float depthRange = Mathf::Max(half * 4.0f, 100.0f);
    Matrix4x4 view = Matrix4x4::TRS(center, lightRot, Vector3::one).inverse();
    Matrix4x4 proj = Matrix4x4::Ortho(-half, half, -half, half, -depthRange, depthRange);
    sh.lightViewProjection = proj * view;
    sh.center = center;
    sh.resolution = res;
    sh.texelSize = texel;
    sh.depthRange = depthRange;

    auto& keyed = plan.sortScratch;
    keyed.clear();
    for (uint32_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        if (!plan.itemValid[i] || !item.castShadows) continue;
        if (!BoxInFrustum(sh.lightViewProjection, plan.itemWorldBounds[i])) continue;
        keyed.emplace_back(ItemKey(plan, i, 0, item.mesh.value), i);
    }
    EmitBatches(plan, keyed, frame, meshes, false, sh.batches, plan.stats.triangles);
    sh.active = !sh.batches.empty();
    plan.stats.shadowDrawCalls = static_cast<int>(sh.batches.size());
}

}  // namespace

MeshBounds TransformBounds(const Matrix4x4& m, const MeshBounds& local) {
    Vector3 c = m.MultiplyPoint3x4(local.center());
    Vector3 e = local.size() * 0.5f;
    // Absolute matrix entries give the largest reach of any corner along each world axis, for
    // mirrored matrices too. A unit cube turned 45 degrees about Y gets half extents of about
    // (0.707, 0.5, 0.707).
    Vector3 r(Mathf::Abs(m.m[0]) * e.x + Mathf::Abs(m.m[4]) * e.y + Mathf::Abs(m.m[8]) * e.z,
              Mathf::Abs(m.m[1]) * e.x + Mathf::Abs(m.m[5]) * e.y + Mathf::Abs(m.m[9]) * e.z,
              Mathf::Abs(m.m[2]) * e.x + Mathf::Abs(m.m[6]) * e.y + Mathf::Abs(m.m[10]) * e.z);
    return {c - r, c + r};
}

bool BoxInFrustum(const Matrix4x4& vp, const MeshBounds& box) {
    Vector4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
    // Clip volume -w <= x, y, z <= w as six planes (Gribb and Hartmann).
    const Vector4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // If even the furthest corner is behind one plane, the whole box is outside. A box near a
    // frustum corner can pass all six tests without being visible, which costs a draw but never
    // loses a visible item. Only the sign matters, so the planes need no normalising.
    for (const Vector4& p : planes) {
        // The box corner furthest along the plane normal.
        float x = p.x >= 0 ? box.max.x : box.min.x;
        float y = p.y >= 0 ? box.max.y : box.min.y;
        float z = p.z >= 0 ? box.max.z : box.min.z;
        if (p.x * x + p.y * y + p.z * z + p.w < 0) return false;
    }
    return true;
}

void BuildFramePlan(const FrameDesc& frame, int width, int height, const std::vector<MeshInfo>& meshes,
                    const std::vector<uint8_t>& materialLive, FramePlan& plan) {
    plan.width = width;
    plan.height = height;
    plan.stats = {};
    plan.instances.clear();
    plan.particleInstances.clear();
    plan.shadow.batches.clear();
    plan.shadow.active = false;

    size_t n = frame.items.size();
    plan.itemData.resize(n);
    plan.itemWorldBounds.resize(n);
    plan.itemValid.resize(n);
    plan.itemMirrored.resize(n);
    plan.itemSkin.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& item = frame.items[i];
        bool ok = ItemValid(item, meshes, materialLive);
        plan.itemValid[i] = ok;
        if (!ok) {
            ++plan.stats.invalidItems;
            continue;
        }
        const MeshInfo& mesh = meshes[item.mesh.value - 1];
        plan.itemMirrored[i] = FillInstance(item, plan.itemData[i]);
        plan.itemSkin[i] = ItemSkin(frame, item, mesh);
        plan.itemWorldBounds[i] =
            TransformBounds(item.model, plan.itemSkin[i] >= 0 ? SkinnedBounds(mesh.bounds) : mesh.bounds);
    }

    // Cameras in depth order; a stable sort keeps list order for equal depths.
    plan.cameraOrder.clear();
    for (int i = 0; i < static_cast<int>(frame.cameras.size()); ++i) {
        const RenderCamera& c = frame.cameras[i];
        PixelRect r = ViewportPixels(c.viewport, width, height);
        if (c.enabled && r.width > 0 && r.height > 0) plan.cameraOrder.push_back(i);
    }
    std::stable_sort(plan.cameraOrder.begin(), plan.cameraOrder.end(),
                     [&](int a, int b) { return frame.cameras[a].depth < frame.cameras[b].depth; });

    // resize() keeps each PlannedCamera's vectors (and their capacity) alive between frames.
    plan.cameras.resize(plan.cameraOrder.size());
    for (size_t k = 0; k < plan.cameraOrder.size(); ++k) {
        int ci = plan.cameraOrder[k];
        const RenderCamera& cam = frame.cameras[ci];
        PlannedCamera& pc = plan.cameras[k];
        pc.batches.clear();
        pc.particles.clear();
        pc.cameraIndex = ci;
        pc.viewport = ViewportPixels(cam.viewport, width, height);
        pc.position = cam.position;
        pc.view = ViewMatrix(cam);
        pc.projection = ProjectionMatrix(cam, CameraAspect(cam, width, height));
        pc.viewProjection = pc.projection * pc.view;
        pc.drawSky = cam.clearFlags == ClearFlags::Skybox;
        pc.clearColor = cam.clearFlags == ClearFlags::SolidColor;
        pc.clearDepth = cam.clearFlags != ClearFlags::Nothing;
        pc.clearColorValue = cam.backgroundColor;

        auto& keyed = plan.sortScratch;
        keyed.clear();
        for (uint32_t i = 0; i < n; ++i) {
            if (!plan.itemValid[i]) continue;
            const DrawItem& item = frame.items[i];
            if (((cam.cullingMask >> item.layer) & 1u) == 0) continue;
            if (!BoxInFrustum(pc.viewProjection, plan.itemWorldBounds[i])) {
                ++plan.stats.culled;
                continue;
            }
            keyed.emplace_back(ItemKey(plan, i, item.material.value, item.mesh.value), i);
            if (plan.itemSkin[i] >= 0) ++plan.stats.skinnedInstances;
        }
        plan.stats.instances += static_cast<int>(keyed.size());
        EmitBatches(plan, keyed, frame, meshes, true, pc.batches, plan.stats.triangles);

        for (const ParticleDraw& pd : frame.particles) {
            if (!pd.system || pd.layer < 0 || pd.layer > 31 || ((cam.cullingMask >> pd.layer) & 1u) == 0) continue;
            const std::vector<Particle>& ps = pd.system->particles();
            if (ps.empty()) continue;
            PlannedParticles pp;
            pp.system = pd.system;
            pp.firstParticle = static_cast<uint32_t>(plan.particleInstances.size());
            pp.count = static_cast<uint32_t>(ps.size());
            pp.additive = pd.system->settings().additive;
            pp.shape = pd.system->settings().shape;
            for (const Particle& p : ps) {
                plan.particleInstances.push_back(
                    {{p.position.x, p.position.y, p.position.z, p.size}, {p.color.r, p.color.g, p.color.b, p.color.a},
                     p.roll});
            }
            pc.particles.push_back(pp);
            plan.stats.particles += static_cast<int>(pp.count);
            plan.stats.triangles += 2 * static_cast<int64_t>(pp.count);
        }
        plan.stats.drawCalls +=
            static_cast<int>(pc.batches.size() + pc.particles.size()) + (pc.drawSky ? 1 : 0);
        if (pc.drawSky) plan.stats.triangles += 1;
    }
    plan.stats.cameras = static_cast<int>(plan.cameras.size());

    PlanShadow(frame, meshes, plan);
    plan.stats.drawCalls += plan.stats.shadowDrawCalls;
}

}  // namespace fps
