#include "platform/render/GlesRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/render/Particles.h"
#include "platform/render/Window.h"

namespace fps {

namespace {

// Attribute locations shared by the mesh programs.
enum : GLuint {
    kPosition = 0,
    kNormal = 1,
    kColor = 2,
    kModel0 = 3,     // 3..6
    kNormalMat0 = 7, // 7..9
    kTint = 10,
};

const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aTint;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadowPos;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    vWorldPos = world.xyz;
    vNormal = n;
    vColor = aColor * aTint;
    // Sampling the map a little off the surface keeps lit faces free of self-shadow stripes.
    vShadowPos = uLightViewProj * vec4(world.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadowPos;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;           // start, end, enabled
uniform float uDesaturate;
uniform int uPattern;
uniform float uPatternScale;
uniform float uPatternContrast;
uniform sampler2D uPatternTex;
uniform int uShadowOn;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform float uShadowTexel;  // one texel in map units
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

float ShadowLight() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - uShadowBias;
    float h = 0.5 * uShadowTexel;
    // Four bilinear comparison taps: a soft 2x2 percentage-closer filter.
    float s = texture(uShadowMap, vec3(p.x - h, p.y - h, z));
    s += texture(uShadowMap, vec3(p.x + h, p.y - h, z));
    s += texture(uShadowMap, vec3(p.x - h, p.y + h, z));
    s += texture(uShadowMap, vec3(p.x + h, p.y + h, z));
    return s * 0.25;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 albedo = uColor.rgb * vColor.rgb;
    if (uPattern != 0) {
        // Box mapping in world space: project along the axis the face looks down most.
        vec3 a = abs(n);
        vec2 uv = (a.y >= a.x && a.y >= a.z) ? vWorldPos.xz : ((a.x >= a.z) ? vWorldPos.zy : vWorldPos.xy);
        float t = texture(uPatternTex, uv * uPatternScale).r;
        albedo *= mix(1.0 - uPatternContrast, 1.0, t);
    }
    float ndl = max(dot(n, uToSun), 0.0);
    float light = 1.0;
    if (uShadowOn != 0 && ndl > 0.0) light = 1.0 - uShadowStrength * (1.0 - ShadowLight());
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 color = albedo * (ambient + uSunColor * (ndl * light)) + uEmissive;
    if (uFog.z > 0.5) {
        float d = distance(vWorldPos, uCameraPos);
        float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        color = mix(uFogColor, color, f);
    }
    color = mix(color, vec3(dot(color, vec3(0.299, 0.587, 0.114))), uDesaturate);
    fragColor = vec4(color, 1.0);
}
)";

const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, corners from the vertex number.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;   // scaled by the half-width of the view at 1 m
uniform vec3 uUp;      // scaled by the half-height
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(uForward + uRight * vNdc.x + uUp * vNdc.y);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(d.y)) : mix(uHorizon, uGround, clamp(-d.y * 4.0, 0.0, 1.0));
    float s = max(dot(d, uToSun), 0.0);
    c += uSunColor * (pow(s, 400.0) * 0.8 + pow(s, 12.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform vec3 uCameraPos;
uniform vec3 uFog;
out vec2 vCorner;
out vec4 vColor;
out float vFog;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec3 world = aPositionSize.xyz + (uCamRight * corner.x + uCamUp * corner.y) * (aPositionSize.w * 0.5);
    vCorner = corner;
    vColor = aColor;
    float d = distance(aPositionSize.xyz, uCameraPos);
    vFog = uFog.z > 0.5 ? clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0) : 1.0;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
in float vFog;
uniform int uAdditive;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    float r = 1.0 - clamp(length(vCorner), 0.0, 1.0);
    float a = vColor.a * r * r * (3.0 - 2.0 * r);
    if (uAdditive != 0)
        fragColor = vec4(vColor.rgb * (a * vFog), 1.0);
    else
        fragColor = vec4(mix(uFogColor, vColor.rgb, vFog), a);
}
)";

GLuint Compile(GLenum type, const char* src, std::string& log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, const char* name, std::string* error) {
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, log) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (error) *error = std::string("the ") + name + " shader does not compile: " + log;
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        if (error) *error = std::string("the ") + name + " shader does not link: " + buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void SetVec3(GLint loc, Vector3 v) { glUniform3f(loc, v.x, v.y, v.z); }
void SetRgb(GLint loc, Color c, float scale = 1.0f) { glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale); }

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

struct LitProgram {
    GLuint id = 0;
    GLint viewProj, lightViewProj, normalOffset, color, emissive, toSun, sunColor, skyAmbient, groundAmbient,
        cameraPos, fogColor, fog, desaturate, pattern, patternScale, patternContrast, patternTex, shadowOn, shadowStrength,
        shadowBias, shadowTexel, shadowMap;
    void Locate() {
        auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
        viewProj = u("uViewProj");
        lightViewProj = u("uLightViewProj");
        normalOffset = u("uNormalOffset");
        color = u("uColor");
        emissive = u("uEmissive");
        toSun = u("uToSun");
        sunColor = u("uSunColor");
        skyAmbient = u("uSkyAmbient");
        groundAmbient = u("uGroundAmbient");
        cameraPos = u("uCameraPos");
        fogColor = u("uFogColor");
        fog = u("uFog");
        desaturate = u("uDesaturate");
        pattern = u("uPattern");
        patternScale = u("uPatternScale");
        patternContrast = u("uPatternContrast");
        patternTex = u("uPatternTex");
        shadowOn = u("uShadowOn");
        shadowStrength = u("uShadowStrength");
        shadowBias = u("uShadowBias");
        shadowTexel = u("uShadowTexel");
        shadowMap = u("uShadowMap");
    }
};

struct SkyProgram {
    GLuint id = 0;
    GLint forward, right, up, zenith, horizon, ground, toSun, sunColor;
    void Locate() {
        auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
        forward = u("uForward");
        right = u("uRight");
        up = u("uUp");
        zenith = u("uZenith");
        horizon = u("uHorizon");
        ground = u("uGround");
        toSun = u("uToSun");
        sunColor = u("uSunColor");
    }
};

struct ParticleProgram {
    GLuint id = 0;
    GLint viewProj, camRight, camUp, cameraPos, fog, additive, fogColor;
    void Locate() {
        auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
        viewProj = u("uViewProj");
        camRight = u("uCamRight");
        camUp = u("uCamUp");
        cameraPos = u("uCameraPos");
        fog = u("uFog");
        additive = u("uAdditive");
        fogColor = u("uFogColor");
    }
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
};

}  // namespace

struct GlesRenderer::Impl {
    LitProgram lit;
    GLuint depthProgram = 0;
    GLint depthLightViewProj = -1;
    SkyProgram sky;
    ParticleProgram particles;

    std::vector<GpuMesh> meshes;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint particleVao = 0, particleVbo = 0;
    size_t particleCapacity = 0;
    GLuint emptyVao = 0;
    GLuint patternTex[4] = {};
    GLuint shadowTex = 0, shadowFbo = 0;
    int shadowSize = 0;
    GLenum firstError = GL_NO_ERROR;

    ~Impl() {
        for (GpuMesh& m : meshes) Free(m);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &particleVbo);
        glDeleteVertexArrays(1, &particleVao);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteTextures(4, patternTex);
        glDeleteTextures(1, &shadowTex);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteProgram(lit.id);
        glDeleteProgram(depthProgram);
        glDeleteProgram(sky.id);
        glDeleteProgram(particles.id);
    }

    static void Free(GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m = {};
    }

    bool Init(std::string* error) {
        lit.id = Link(kLitVertex, kLitFragment, "lit", error);
        depthProgram = lit.id ? Link(kDepthVertex, kDepthFragment, "shadow depth", error) : 0;
        sky.id = depthProgram ? Link(kSkyVertex, kSkyFragment, "sky", error) : 0;
        particles.id = sky.id ? Link(kParticleVertex, kParticleFragment, "particle", error) : 0;
        if (!particles.id) return false;
        lit.Locate();
        sky.Locate();
        particles.Locate();
        depthLightViewProj = glGetUniformLocation(depthProgram, "uLightViewProj");
        glUseProgram(lit.id);
        glUniform1i(lit.patternTex, 0);
        glUniform1i(lit.shadowMap, 1);

        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribDivisor(0, 1);
        glVertexAttribDivisor(1, 1);
        glBindVertexArray(0);

        // Pattern textures: generated once, tiled with mipmaps so distant floors do not shimmer.
        glGenTextures(4, patternTex);
        for (int k = 1; k < 4; ++k) {
            auto pattern = static_cast<TexturePattern>(k);
            Image img = MakePatternImage(pattern, 64);
            std::vector<uint8_t> red(static_cast<size_t>(img.width) * img.height);
            for (size_t i = 0; i < red.size(); ++i) red[i] = img.pixels[i * 4];
            glBindTexture(GL_TEXTURE_2D, patternTex[k]);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, img.width, img.height, 0, GL_RED, GL_UNSIGNED_BYTE, red.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            // Hard-edged patterns stay crisp up close; noise is smooth.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                            pattern == TexturePattern::Noise ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glGenFramebuffers(1, &shadowFbo);
        EnsureShadowMap(1);
        return CheckErrors();
    }

    // Records the first GL error; true when there was none.
    bool CheckErrors() {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) return true;
        if (firstError == GL_NO_ERROR) {
            firstError = e;
            char buf[64];
            std::snprintf(buf, sizeof buf, "GL error 0x%04X while rendering", e);
            Debug::LogError(buf);
        }
        while (glGetError() != GL_NO_ERROR) {
        }
        return false;
    }

    void EnsureShadowMap(int size) {
        if (shadowTex && shadowSize == size) return;
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowSize = size;
    }

    // Points the per-instance attributes of the bound mesh VAO at a batch's instances.
    void PointInstances(uint32_t first) const {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const GLsizei stride = sizeof(InstanceData);
        size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(kModel0 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  Offset(base + offsetof(InstanceData, model) + c * 4 * sizeof(float)));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(kNormalMat0 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  Offset(base + offsetof(InstanceData, normal) + c * 3 * sizeof(float)));
        glVertexAttribPointer(kTint, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, tint)));
    }

    // Streams a frame's data into a buffer; re-specifying the storage each
    // frame orphans the old copy, so the driver need not wait for last frame's draws.
    static void Stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        if (bytes > capacity) capacity = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

GlesRenderer::GlesRenderer(Window& window) : window_(window), impl_(std::make_unique<Impl>()) {}

GlesRenderer::~GlesRenderer() {
    window_.MakeCurrent();
    impl_.reset();
}

std::unique_ptr<GlesRenderer> GlesRenderer::Create(Window& window, std::string* error) {
    window.MakeCurrent();
    std::unique_ptr<GlesRenderer> r(new GlesRenderer(window));
    if (!r->impl_->Init(error)) {
        if (error && error->empty()) *error = "GL setup failed";
        return nullptr;
    }
    return r;
}

int GlesRenderer::DrawableWidth() const { return outputFbo_ ? outputWidth_ : window_.drawableWidth(); }
int GlesRenderer::DrawableHeight() const { return outputFbo_ ? outputHeight_ : window_.drawableHeight(); }

void GlesRenderer::SetOutput(unsigned framebuffer, int width, int height) {
    outputFbo_ = width > 0 && height > 0 ? framebuffer : 0;
    outputWidth_ = outputFbo_ ? width : 0;
    outputHeight_ = outputFbo_ ? height : 0;
}
unsigned GlesRenderer::firstGlError() const { return impl_->firstError; }

void GlesRenderer::Finish() {
    window_.MakeCurrent();
    glFinish();
}

bool GlesRenderer::UploadMesh(uint32_t slot, const MeshData& mesh) {
    Impl& g = *impl_;
    if (g.meshes.size() <= slot) g.meshes.resize(slot + 1);
    GpuMesh& m = g.meshes[slot];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(Vertex, color)));
    for (GLuint a = kModel0; a <= kTint; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    bool ok = g.CheckErrors();
    if (!ok) Impl::Free(m);
    return ok;
}

void GlesRenderer::ReleaseMesh(uint32_t slot) {
    if (slot < impl_->meshes.size()) Impl::Free(impl_->meshes[slot]);
}

int GlesRenderer::Execute(const FrameDesc& frame, const FramePlan& plan) {
    Impl& g = *impl_;
    const Environment& env = frame.environment;
    int draws = 0;
    window_.MakeCurrent();

    if (!plan.instances.empty())
        Impl::Stream(g.instanceVbo, g.instanceCapacity, plan.instances.data(),
                     plan.instances.size() * sizeof(InstanceData));
    if (!plan.particleInstances.empty())
        Impl::Stream(g.particleVbo, g.particleCapacity, plan.particleInstances.data(),
                     plan.particleInstances.size() * sizeof(ParticleInstance));

    auto drawBatch = [&](const PlannedBatch& b) {
        if (b.mesh.value == 0 || b.mesh.value > g.meshes.size() || !g.meshes[b.mesh.value - 1].vao) return;
        glBindVertexArray(g.meshes[b.mesh.value - 1].vao);
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        g.PointInstances(b.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instanceCount));
        ++draws;
    };

    glBindFramebuffer(GL_FRAMEBUFFER, outputFbo_);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);

    const PlannedShadow& sh = plan.shadow;
    if (sh.active) {
        g.EnsureShadowMap(sh.resolution);
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
        glViewport(0, 0, sh.resolution, sh.resolution);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Faces turned toward the sun cast (an open terrain's top faces too);
        // skipping the far sides halves the work. The offset fights acne.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(g.depthProgram);
        glUniformMatrix4fv(g.depthLightViewProj, 1, GL_FALSE, sh.lightViewProjection.data());
        for (const PlannedBatch& b : sh.batches) drawBatch(b);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, outputFbo_);
    }

    Vector3 toSun = -env.sun.direction.normalized();
    const Fog& fog = env.fog;
    float fogOn = fog.enabled ? 1.0f : 0.0f;

    glEnable(GL_SCISSOR_TEST);
    for (const PlannedCamera& pc : plan.cameras) {
        const RenderCamera& cam = frame.cameras[pc.cameraIndex];
        const PixelRect& vp = pc.viewport;
        glViewport(vp.x, vp.y, vp.width, vp.height);
        glScissor(vp.x, vp.y, vp.width, vp.height);
        GLbitfield clear = 0;
        if (pc.clearColor) {
            glClearColor(pc.clearColorValue.r, pc.clearColorValue.g, pc.clearColorValue.b, 1.0f);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        if (pc.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        if (clear) glClear(clear);

        Quaternion rot = cam.rotation.normalized();
        if (!pc.batches.empty()) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(GL_CW);
            const LitProgram& L = g.lit;
            glUseProgram(L.id);
            glUniformMatrix4fv(L.viewProj, 1, GL_FALSE, pc.viewProjection.data());
            glUniformMatrix4fv(L.lightViewProj, 1, GL_FALSE, sh.lightViewProjection.data());
            glUniform1f(L.normalOffset, sh.active ? sh.texelSize * 1.0f : 0.0f);
            SetVec3(L.toSun, toSun);
            SetRgb(L.sunColor, env.sun.color, env.sun.intensity);
            SetRgb(L.skyAmbient, env.ambient.skyColor, env.ambient.intensity);
            SetRgb(L.groundAmbient, env.ambient.groundColor, env.ambient.intensity);
            SetVec3(L.cameraPos, pc.position);
            SetRgb(L.fogColor, fog.color);
            glUniform3f(L.fog, fog.start, fog.end, fogOn);
            glUniform1f(L.desaturate, Mathf::Clamp01(fog.desaturate));
            glUniform1f(L.shadowStrength, Mathf::Clamp01(env.shadows.strength));
            // Bias in map depth units: the configured texels, as world metres, over the depth span.
            float depthSpan = sh.depthRange > 0 ? 2.0f * sh.depthRange : 1.0f;
            glUniform1f(L.shadowBias, env.shadows.bias * sh.texelSize / depthSpan);
            glUniform1f(L.shadowTexel, sh.resolution > 0 ? 1.0f / static_cast<float>(sh.resolution) : 0.0f);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, g.shadowTex);
            glActiveTexture(GL_TEXTURE0);

            const std::vector<Material>& mats = materials();
            for (const PlannedBatch& b : pc.batches) {
                const Material& m = mats[b.material.value - 1];
                glUniform4f(L.color, m.color.r, m.color.g, m.color.b, m.color.a);
                SetRgb(L.emissive, m.emissive);
                int pattern = static_cast<int>(m.pattern);
                glUniform1i(L.pattern, pattern);
                if (pattern != 0) {
                    glBindTexture(GL_TEXTURE_2D, g.patternTex[pattern & 3]);
                    glUniform1f(L.patternScale, m.patternScale);
                    glUniform1f(L.patternContrast, Mathf::Clamp01(m.patternContrast));
                }
                glUniform1i(L.shadowOn, sh.active && m.receiveShadows ? 1 : 0);
                drawBatch(b);
            }
        }

        if (pc.drawSky) {
            // After the opaque pass, so only the pixels nothing covered are shaded:
            // the sky sits on the far plane and the depth test does the rest.
            float ty = std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
            float tx = ty * static_cast<float>(vp.width) / static_cast<float>(vp.height);
            glEnable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);  // the screen triangle winds counter-clockwise
            glDepthMask(GL_FALSE);
            glUseProgram(g.sky.id);
            SetVec3(g.sky.forward, rot * Vector3::forward);
            SetVec3(g.sky.right, rot * Vector3::right * tx);
            SetVec3(g.sky.up, rot * Vector3::up * ty);
            SetRgb(g.sky.zenith, env.sky.zenith);
            SetRgb(g.sky.horizon, env.sky.horizon);
            SetRgb(g.sky.ground, env.sky.ground);
            SetVec3(g.sky.toSun, toSun);
            SetRgb(g.sky.sunColor, env.sun.color, env.sun.intensity);
            glBindVertexArray(g.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++draws;
            glDepthMask(GL_TRUE);
        }

        if (!pc.particles.empty()) {
            const ParticleProgram& P = g.particles;
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
            glUseProgram(P.id);
            glUniformMatrix4fv(P.viewProj, 1, GL_FALSE, pc.viewProjection.data());
            SetVec3(P.camRight, rot * Vector3::right);
            SetVec3(P.camUp, rot * Vector3::up);
            SetVec3(P.cameraPos, pc.position);
            glUniform3f(P.fog, fog.start, fog.end, fogOn);
            SetRgb(P.fogColor, fog.color);
            glBindVertexArray(g.particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
            for (const PlannedParticles& pp : pc.particles) {
                if (pp.additive)
                    glBlendFunc(GL_ONE, GL_ONE);
                else
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glUniform1i(P.additive, pp.additive ? 1 : 0);
                size_t base = static_cast<size_t>(pp.firstParticle) * sizeof(ParticleInstance);
                glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                      Offset(base + offsetof(ParticleInstance, positionSize)));
                glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                      Offset(base + offsetof(ParticleInstance, color)));
                glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(pp.count));
                ++draws;
            }
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    g.CheckErrors();
    return draws;
}

bool GlesRenderer::ReadPixels(Image& out) {
    int w = DrawableWidth(), h = DrawableHeight();
    out = Image();
    if (w <= 0 || h <= 0) return false;
    window_.MakeCurrent();
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, outputFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (!impl_->CheckErrors()) return false;
    // GL rows start at the bottom; images start at the top.
    out = Image(w, h);
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(&raw[static_cast<size_t>(h - 1 - y) * row], row, &out.pixels[static_cast<size_t>(y) * row]);
    return true;
}

}  // namespace fps
