/*
 * Carries out a FramePlan with OpenGL ES 3 calls and holds the GL objects this takes. Uploads fill
 * mesh and texture slots, which a frame addresses as id - 1. Execute streams all instance data
 * once, draws the shadow map, then for each planned camera the opaque batches, the sky and the
 * particles, and last resolves the multisampled buffer into the output. Impl holds the shared
 * state; lit shader programs are built from one source per feature mask, when first needed. Work
 * on the GL objects needs the window's context current, and the order of passes matters because
 * each one relies on the depth, scissor and blend state left before it.
 */
#include "platform/render/GlesRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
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
    // These numbers are repeated as layout(location = N) in the shader text, so both places must
    // change together. A matrix takes one location per column: the model matrix fills 3 to 6 and
    // the normal matrix 7 to 9, which is why the tint starts at 10.
    kPosition = 0,
    kNormal = 1,
    kColor = 2,
    kModel0 = 3,     // 3..6
    kNormalMat0 = 7, // 7..9
    kTint = 10,
    kJoints = 11,
    kWeights = 12,
    kUv = 13,
};

static_assert(sizeof(Matrix4x4) == 16 * sizeof(float), "joint palettes are uploaded as float arrays");
// This pins kMaxSkinJoints to 32, the size behind uJoints[96] in FPS_SKIN_GLSL. The planner drops
// palettes with more joints than that, so an upload of 3 * count vectors fits the array. Raising
// the limit means changing the shader array too.
static_assert(kMaxSkinJoints * 3 == 96, "the skinned shaders hold three rows of each of kMaxSkinJoints joints");

// The top three rows of each column-major joint matrix, row after row, as
// the skinned shaders read them.
void PackJointRows(const Matrix4x4* joints, size_t count, std::vector<float>& out) {
    // Twelve floats a joint, and the vector keeps its capacity between batches. The translation of
    // a column-major matrix sits in m[12], m[13] and m[14]; for joint 2 it lands in out[27],
    // out[31] and out[35], the w of each of its three rows.
    out.resize(count * 12);
    for (size_t j = 0; j < count; ++j) {
        const float* m = joints[j].data();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) out[j * 12 + r * 4 + c] = m[c * 4 + r];
    }
}

// Shaders are written once; the skinned programs are the same source with
// SKINNED defined, the lit ones with the features they draw (LitDefines).
std::string WithHeader(const char* body, bool skinned, const std::string& defines = {}) {
    // The version line has to be the very first line of a GLSL ES 3.00 source, so it goes before
    // the defines. The defines come before the body because its #ifdef blocks are decided as the
    // text is read.
    return std::string("#version 300 es\n") + (skinned ? "#define SKINNED 1\n" : "") + defines + body;
}

// What a lit program shades. A software rasterizer runs both sides of every
// branch for a block of pixels, so a surface pays only for the features
// compiled into its program, not for the ones a uniform would switch off.
enum LitFeature : unsigned {
    // The mask of these bits is also the index into Impl::lit and Impl::litFailed, so kLitVariants
    // must stay one bit above the last feature. A new feature doubles both tables to 512 entries
    // and needs a name at the same position in LitDefines.
    kLitSkinned = 1u << 0,
    kLitBaseTexture = 1u << 1,  // the material's image
    kLitPattern = 1u << 2,      // the material's greyscale surface pattern
    kLitShadow = 1u << 3,       // receives the sun's shadow
    kLitSoftShadow = 1u << 4,   // four filtered shadow taps instead of one
    kLitLamps = 1u << 5,        // point lights
    kLitFog = 1u << 6,
    kLitDesaturate = 1u << 7,
    kLitVariants = 1u << 8,
};

// Turns a feature mask into #define lines; the name at index k belongs to bit k. A mask of
// kLitShadow | kLitFog (8 + 64 = 72) yields SHADOW and FOG. Bit 0 has no name here because
// WithHeader writes SKINNED itself, so the loop starts at 1.
std::string LitDefines(unsigned features) {
    static const char* const kNames[] = {nullptr,  "BASE_TEX", "PATTERN", "SHADOW",
                                         "SOFT_SHADOW", "LAMPS", "FOG", "DESATURATE"};
    std::string d;
    for (unsigned k = 1; k < sizeof kNames / sizeof kNames[0]; ++k)
        if (features & (1u << k)) d += std::string("#define ") + kNames[k] + " 1\n";
    return d;
}

// Blends the vertex's four joint matrices (the palette is in object space).
// A joint is affine, so the palette holds only its top three rows (three vec4
// each, see PackJointRows): a quarter fewer per-vertex fetches, which a
// software renderer pays for lane by lane.
#define FPS_SKIN_GLSL \
    "#ifdef SKINNED\n" \
    "layout(location = 11) in uvec4 aJoints;\n" \
    "layout(location = 12) in vec4 aWeights;\n" \
    "uniform vec4 uJoints[96];\n" \
    "vec4 SkinRow(uint r) {\n" \
    "    return uJoints[aJoints.x * 3u + r] * aWeights.x + uJoints[aJoints.y * 3u + r] * aWeights.y +\n" \
    "           uJoints[aJoints.z * 3u + r] * aWeights.z + uJoints[aJoints.w * 3u + r] * aWeights.w;\n" \
    "}\n" \
    "mat4 SkinMatrix() {\n" \
    "    return transpose(mat4(SkinRow(0u), SkinRow(1u), SkinRow(2u), vec4(0.0, 0.0, 0.0, 1.0)));\n" \
    "}\n" \
    "#else\n" \
    "mat4 SkinMatrix() { return mat4(1.0); }\n" \
    "#endif\n"

// Skins the vertex in object space first, then applies the instance's model matrix; without
// SKINNED the skin matrix is the identity. Outputs inside an #ifdef must sit behind the same macro
// in kLitFragment, which Link compiles with the same defines. The shadow position is moved along
// the normal by uNormalOffset, while gl_Position uses the unmoved point.
const char* kLitVertex = FPS_SKIN_GLSL R"(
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
layout(location = 13) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
#ifdef SHADOW
out vec4 vShadowPos;
#endif
#ifdef BASE_TEX
out vec2 vUv;
#endif
void main() {
#ifdef BASE_TEX
    vUv = aUv;
#endif
    mat4 skin = SkinMatrix();
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * (skin * vec4(aPosition, 1.0));
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * (mat3(skin) * aNormal));
    vWorldPos = world.xyz;
    vNormal = n;
    vColor = aColor * aTint;
#ifdef SHADOW
    // Sampling the map a little off the surface keeps lit faces free of self-shadow stripes.
    vShadowPos = uLightViewProj * vec4(world.xyz + n * uNormalOffset, 1.0);
#endif
    gl_Position = uViewProj * world;
}
)";

// The shadow dims only the sun's term: at strength 0.8 a fully shadowed point keeps 0.2 of it, and
// ambient and lamps are untouched. Points outside the map count as lit. A lamp of range 8 seen
// from 4 m gives k = 1 - 16/64 = 0.75, squared to 0.56. Emission is added after lighting but
// before fog, so glowing surfaces fade too: with fog from 30 to 200 m, a point 115 m away is half
// fog.
const char* kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
#ifdef SHADOW
in vec4 vShadowPos;
#endif
#ifdef BASE_TEX
in vec2 vUv;
uniform sampler2D uBaseTex;
#endif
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
#ifdef PATTERN
uniform float uPatternScale;
uniform float uPatternContrast;
uniform sampler2D uPatternTex;
#endif
#ifdef SHADOW
uniform float uShadowStrength;
uniform float uShadowBias;
uniform float uShadowTexel;  // one texel in map units
uniform sampler2DShadow uShadowMap;
#endif
#ifdef LAMPS
uniform int uPointCount;
uniform vec4 uPointPos[8];    // xyz, range (8: kMaxPointLights)
uniform vec3 uPointColor[8];  // colour times intensity
#endif
out vec4 fragColor;

#ifdef SHADOW
float ShadowLight() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - uShadowBias;
#ifdef SOFT_SHADOW
    float h = 0.5 * uShadowTexel;
    // Four bilinear comparison taps: a soft 3x3-texel percentage-closer filter.
    float s = texture(uShadowMap, vec3(p.x - h, p.y - h, z));
    s += texture(uShadowMap, vec3(p.x + h, p.y - h, z));
    s += texture(uShadowMap, vec3(p.x - h, p.y + h, z));
    s += texture(uShadowMap, vec3(p.x + h, p.y + h, z));
    return s * 0.25;
#else
    // One comparison tap: its bilinear filter is itself a 2x2 percentage-closer filter.
    return texture(uShadowMap, vec3(p.xy, z));
#endif
}
#endif

void main() {
    vec3 n = normalize(vNormal);
    vec3 albedo = uColor.rgb * vColor.rgb;
#ifdef BASE_TEX
    albedo *= texture(uBaseTex, vUv).rgb;
#endif
#ifdef PATTERN
    {
        // Box mapping in world space: project along the axis the face looks down most.
        vec3 a = abs(n);
        vec2 uv = (a.y >= a.x && a.y >= a.z) ? vWorldPos.xz : ((a.x >= a.z) ? vWorldPos.zy : vWorldPos.xy);
        float t = texture(uPatternTex, uv * uPatternScale).r;
        albedo *= mix(1.0 - uPatternContrast, 1.0, t);
    }
#endif
    float ndl = max(dot(n, uToSun), 0.0);
    float light = 1.0;
#ifdef SHADOW
    if (ndl > 0.0) light = 1.0 - uShadowStrength * (1.0 - ShadowLight());
#endif
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 lamps = vec3(0.0);
#ifdef LAMPS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - vWorldPos;
        float k = clamp(1.0 - dot(d, d) / (uPointPos[i].w * uPointPos[i].w), 0.0, 1.0);
        // A little wrap, so the lamp's post and the wall beside it are not cut off sharply.
        float nl = clamp((dot(n, normalize(d)) + 0.2) / 1.2, 0.0, 1.0);
        lamps += uPointColor[i] * (k * k * nl);
    }
#endif
    vec3 color = albedo * (ambient + uSunColor * (ndl * light) + lamps) + uEmissive;
#ifdef FOG
    float d = distance(vWorldPos, uCameraPos);
    float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    color = mix(uFogColor, color, f);
#endif
#ifdef DESATURATE
    color = mix(color, vec3(dot(color, vec3(0.299, 0.587, 0.114))), uDesaturate);
#endif
    fragColor = vec4(color, 1.0);
}
)";

// Places vertices with the same skin and model steps as kLitVertex, so a caster's shadow matches
// the shape that is drawn. It uses the same attribute locations as well, which lets one vertex
// array serve both the lit and the shadow programs.
const char* kDepthVertex = FPS_SKIN_GLSL R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * (SkinMatrix() * vec4(aPosition, 1.0)));
}
)";

// Nothing to output: the shadow framebuffer has a depth attachment only, and the depth of each
// fragment is written by the fixed pipeline. GLES still needs a fragment stage to link the
// program.
const char* kDepthFragment = R"(
precision mediump float;
void main() {}
)";

// Vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), a triangle whose
// overhang is clipped away. With z equal to w the depth comes out as 1, the far plane, so the sky
// passes the GL_LEQUAL test only where the depth is still at its cleared value.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, corners from the vertex number.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient depends on the height of the view direction, and below the horizon the ground
// colour is reached at d.y = -0.25. uSunDisc is a cosine, so a larger disc means a smaller number;
// a value of 1 makes the step() factor 0 and removes the disc while the glow stays. At a cloud
// cover of 0.3 the noise starts to show as cloud above 0.7 and is at its densest at 1.
const char* kSkyFragment = R"(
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
uniform vec3 uClouds;
uniform float uCloudCover;
uniform float uSunDisc;      // cosine of the disc's angular radius; 1 hides it
uniform sampler2D uNoise;    // the tiling value-noise pattern
out vec4 fragColor;
void main() {
    vec3 d = normalize(uForward + uRight * vNdc.x + uUp * vNdc.y);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(d.y)) : mix(uHorizon, uGround, clamp(-d.y * 4.0, 0.0, 1.0));
    float s = max(dot(d, uToSun), 0.0);
    c += uSunColor * (pow(s, 400.0) * 0.8 + pow(s, 12.0) * 0.12);
    // The disc, with a soft rim.
    float rim = (1.0 - uSunDisc) * 0.4;
    // Full brightness in the light's own hue: a white sun by day, a pale moon by night.
    vec3 discColor = uSunColor / max(max(uSunColor.r, uSunColor.g), max(uSunColor.b, 1e-3));
    c = mix(c, max(c, discColor * 1.6), smoothstep(uSunDisc - rim, uSunDisc, s) * step(uSunDisc, 0.99999));
    if (uCloudCover > 0.0 && d.y > 0.0) {
        // Clouds on a flat layer overhead: three octaves of the noise pattern,
        // thinned toward the horizon, their undersides a shade darker.
        vec2 p = d.xz / (d.y + 0.08) * 0.35;
        float n = texture(uNoise, p * 0.25).r * 0.55 + texture(uNoise, p * 0.6 + 0.37).r * 0.3 +
                  texture(uNoise, p * 1.5 + 0.71).r * 0.15;
        n = clamp((n - 0.5) * 1.8 + 0.5, 0.0, 1.0);  // octaves average out: stretch back to 0..1
        float amount = smoothstep(1.0 - uCloudCover, 1.3 - uCloudCover, n) * smoothstep(0.0, 0.2, d.y);
        vec3 cloud = uClouds * mix(0.72, 1.05, smoothstep(0.4, 0.9, n)) + uSunColor * pow(s, 6.0) * 0.25;
        c = mix(c, cloud, amount * 0.92);
    }
    fragColor = vec4(c, 1.0);
}
)";

// Builds the quad's corners from vertex numbers 0 to 3 as a strip: (-1, -1), (1, -1), (-1, 1), (1,
// 1). The size is the full width, hence the factor 0.5. Roll turns only the coordinates handed to
// the fragment stage, so the picture spins inside a quad that stays upright. Fog is measured at
// the centre, one value for the whole billboard.
const char* kParticleVertex = R"(
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aRoll;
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
    float c = cos(aRoll), s = sin(aRoll);
    vCorner = mat2(c, s, -s, c) * corner;
    vColor = aColor;
    float d = distance(aPositionSize.xyz, uCameraPos);
    vFog = uFog.z > 0.5 ? clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0) : 1.0;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The soft blob fades to nothing at distance 1 from the centre, so the quad's corners stay
// invisible; halfway out its opacity factor is 0.25 * 2 = 0.5. Fog is handled by blend mode: an
// additive particle is scaled toward black, because adding the fog colour would brighten the fog,
// while a blended one is mixed toward the fog colour and keeps its alpha.
const char* kParticleFragment = R"(
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
in float vFog;
uniform int uAdditive;
uniform int uShape;  // 0 soft blob, 1 muzzle flash
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    float r = 1.0 - clamp(length(vCorner), 0.0, 1.0);
    float a = vColor.a * r * r * (3.0 - 2.0 * r);
    vec3 rgb = vColor.rgb;
    if (uShape == 1) {
        // Five petals reaching to the rim between short spikes, round a white-hot core.
        float d = length(vCorner);
        float petal = pow(abs(cos(atan(vCorner.y, vCorner.x) * 2.5)), 10.0);
        float reach = mix(0.4, 1.0, petal);
        float body = 1.0 - smoothstep(reach * 0.25, reach, d);
        float core = 1.0 - smoothstep(0.0, 0.3, d);
        a = vColor.a * clamp(body + core, 0.0, 1.0);
        rgb = mix(vColor.rgb, vec3(1.0, 0.97, 0.9), core);
    }
    if (uAdditive != 0)
        fragColor = vec4(rgb * (a * vFog), 1.0);
    else
        fragColor = vec4(mix(uFogColor, rgb, vFog), a);
}
)";

// Returns the shader's name, or 0 after deleting it, with the compiler's message in `log`. `log`
// is left alone on success, and messages longer than the buffer are cut short.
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

// Builds one program from two bodies that get the same header and defines. Returns 0 on failure
// with nothing left allocated, and describes the failure in `error` when that is not null. The
// caller owns the returned program.
GLuint Link(const char* vsBody, const char* fsBody, const char* name, std::string* error, bool skinned = false,
           const std::string& defines = {}) {
    std::string log;
    const std::string vs = WithHeader(vsBody, skinned, defines), fs = WithHeader(fsBody, skinned, defines);
    GLuint v = Compile(GL_VERTEX_SHADER, vs.c_str(), log);
    // The fragment stage is compiled only after the vertex stage succeeded, so `log` holds the
    // message of the first stage that failed.
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs.c_str(), log) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (error) *error = std::string("the ") + name + " shader does not compile: " + log;
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program. Doing this
    // before the link check covers both outcomes with one pair of calls.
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
// Sends colour times scale and drops alpha. Sun and ambient pass their intensity as the scale, so
// the shader receives light already multiplied.
void SetRgb(GLint loc, Color c, float scale = 1.0f) { glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale); }

// With a buffer bound, GL reads the pointer argument of glVertexAttribPointer as a byte offset
// into that buffer, and this makes the cast in one place.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// A linked lit program with its uniform locations. A uniform compiled out of a variant has
// location -1, which the glUniform calls ignore, so Execute can set the full list without asking
// which features the program has. Locate must run after linking, since locations belong to one
// linked program.
struct LitProgram {
    GLuint id = 0;
    GLint viewProj, lightViewProj, normalOffset, color, emissive, toSun, sunColor, skyAmbient, groundAmbient,
        cameraPos, fogColor, fog, desaturate, patternScale, patternContrast, patternTex, shadowStrength, shadowBias,
        shadowTexel, shadowMap, joints, baseTex, pointCount, pointPos, pointColor;
    /// The camera pass whose uniforms the program holds (see Impl::pass).
    uint64_t pass = 0;
    void Locate() {
        auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
        pointCount = u("uPointCount");
        // For an array the location of element 0 is fetched; glUniform4fv then fills as many
        // elements from there as its count says. The joint and colour arrays work the same way.
        pointPos = u("uPointPos[0]");
        pointColor = u("uPointColor[0]");
        baseTex = u("uBaseTex");
        joints = u("uJoints[0]");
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
        patternScale = u("uPatternScale");
        patternContrast = u("uPatternContrast");
        patternTex = u("uPatternTex");
        shadowStrength = u("uShadowStrength");
        shadowBias = u("uShadowBias");
        shadowTexel = u("uShadowTexel");
        shadowMap = u("uShadowMap");
    }
};

struct SkyProgram {
    GLuint id = 0;
    GLint forward, right, up, zenith, horizon, ground, toSun, sunColor, clouds, cloudCover, sunDisc, noise;
    void Locate() {
        auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
        clouds = u("uClouds");
        cloudCover = u("uCloudCover");
        sunDisc = u("uSunDisc");
        noise = u("uNoise");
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
    GLint viewProj, camRight, camUp, cameraPos, fog, additive, fogColor, shape;
    void Locate() {
        auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
        shape = u("uShape");
        viewProj = u("uViewProj");
        camRight = u("uCamRight");
        camUp = u("uCamUp");
        cameraPos = u("uCameraPos");
        fog = u("uFog");
        additive = u("uAdditive");
        fogColor = u("uFogColor");
    }
};

// Used twice, with and without SKINNED. In the plain program `joints` stays -1, which goes unused
// because a batch with a skin switches to the skinned program before its palette is uploaded.
struct DepthProgram {
    GLuint id = 0;
    GLint lightViewProj = -1, joints = -1;
    void Locate() {
        lightViewProj = glGetUniformLocation(id, "uLightViewProj");
        joints = glGetUniformLocation(id, "uJoints[0]");
    }
};

// The GL names of one mesh slot, 0 meaning absent; a zero `vao` marks the slot as empty and
// drawBatch passes over it. Both vertex arrays read the same vertex, uv and skin buffers and
// differ in their index buffer, so the shadow indices must refer to the mesh's own vertices.
// Copying the struct copies names, not GL objects; Impl::Free releases them.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, skinVbo = 0, uvVbo = 0;
    // The coarse copy the shadow pass draws, when the mesh has one.
    GLuint shadowVao = 0, shadowIbo = 0;
};

}  // namespace

// The GL objects and caches behind the renderer. Its destructor makes GL calls, so the context has
// to be current when it is destroyed.
struct GlesRenderer::Impl {
    // Built when first drawn; litFailed marks those that would not build.
    LitProgram lit[kLitVariants];
    // Remembers failed builds, so a variant that does not compile is tried and logged once instead
    // of for each batch that asks for it.
    bool litFailed[kLitVariants] = {};
    // Counts camera passes, so each lit program gets a pass's uniforms once.
    uint64_t pass = 0;
    std::vector<float> jointRows;  // scratch: a palette as the shaders read it
    DepthProgram depth, depthSkinned;
    SkyProgram sky;
    ParticleProgram particles;

    // Index is the mesh id minus one; released slots stay in place with zeroed names, so other ids
    // keep their meaning. `textures` follows the same scheme.
    std::vector<GpuMesh> meshes;
    std::vector<GLuint> textures;
    GLuint instanceVbo = 0;
    // Size in bytes of the storage last given to the instance buffer; Stream raises it and does
    // not lower it.
    size_t instanceCapacity = 0;
    GLuint particleVao = 0, particleVbo = 0;
    size_t particleCapacity = 0;
    // The sky triangle makes its corners from the vertex number and reads no attributes. Binding a
    // vertex array with nothing enabled keeps the arrays of the last mesh out of that draw.
    GLuint emptyVao = 0;
    // Entry 0 gets a name but no image: pattern 0 means a plain surface, and Execute then leaves
    // the pattern feature out of the program.
    GLuint patternTex[kTexturePatternCount] = {};
    GLuint shadowTex = 0, shadowFbo = 0;
    int shadowSize = 0;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;
    int msaaWidth = 0, msaaHeight = 0, msaaSamples = 0;
    // Part of the cache key in EnsureMsaa. A buffer made for the window may have the window's
    // colour format or a resolve buffer beside it, so it is not reused for another framebuffer of
    // the same size.
    bool msaaForWindow = false;
    // Whether the window takes the multisampled picture's resolve itself (see EnsureMsaa).
    bool windowResolves = true;
    // Keeps the first GL error seen and is not reset afterwards; firstGlError() reports it.
    GLenum firstError = GL_NO_ERROR;

    // Also runs after an Init that stopped halfway. GL ignores the name 0 in these delete calls,
    // so objects that were not created need no test.
    ~Impl() {
        for (GpuMesh& m : meshes) Free(m);
        if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &particleVbo);
        glDeleteVertexArrays(1, &particleVao);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteTextures(kTexturePatternCount, patternTex);
        glDeleteTextures(1, &shadowTex);
        glDeleteFramebuffers(1, &shadowFbo);
        ReleaseMsaa();
        for (LitProgram& p : lit) glDeleteProgram(p.id);
        glDeleteProgram(depth.id);
        glDeleteProgram(depthSkinned.id);
        glDeleteProgram(sky.id);
        glDeleteProgram(particles.id);
    }

    // Clears the struct after deleting, so a second call does nothing and drawBatch sees an empty
    // slot.
    static void Free(GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        if (m.skinVbo) glDeleteBuffers(1, &m.skinVbo);
        if (m.uvVbo) glDeleteBuffers(1, &m.uvVbo);
        if (m.shadowVao) glDeleteVertexArrays(1, &m.shadowVao);
        if (m.shadowIbo) glDeleteBuffers(1, &m.shadowIbo);
        m = {};
    }

    // Builds the programs, the shared buffers, the pattern textures and a first shadow map.
    // Returns false on a shader that fails to build or on a GL error; only a shader failure writes
    // to `error`.
    bool Init(std::string* error) {
        // Every feature at once: the other lit programs are this one with parts left out.
        const unsigned all = kLitVariants - 1u;
        // Masks 254 and 255, the full shader without and with skinning, are built up front so that
        // a source error shows at start-up. From here each program links only if the one before it
        // did, so `error` describes the first failure and is not overwritten.
        const bool litOk = Lit(all & ~kLitSkinned, error) && Lit(all, error);
        depth.id = litOk ? Link(kDepthVertex, kDepthFragment, "shadow depth", error) : 0;
        depthSkinned.id = depth.id ? Link(kDepthVertex, kDepthFragment, "skinned shadow depth", error, true) : 0;
        sky.id = depthSkinned.id ? Link(kSkyVertex, kSkyFragment, "sky", error) : 0;
        particles.id = sky.id ? Link(kParticleVertex, kParticleFragment, "particle", error) : 0;
        if (!particles.id) return false;
        sky.Locate();
        particles.Locate();
        depth.Locate();
        depthSkinned.Locate();

        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        // A divisor of 1 makes the three attributes advance once per particle, so the four corners
        // of a strip share one particle. The pointers are set in Execute, because each particle
        // system starts at another offset in the buffer.
        for (GLuint a = 0; a < 3; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);

        // Pattern textures: generated once, tiled with mipmaps so distant floors do not shimmer.
        glGenTextures(kTexturePatternCount, patternTex);
        // Starts at 1 because pattern 0 stands for no pattern and is never sampled.
        for (int k = 1; k < kTexturePatternCount; ++k) {
            auto pattern = static_cast<TexturePattern>(k);
            // Material surfaces carry finer detail than the plain patterns.
            Image img = MakePatternImage(pattern, k > static_cast<int>(TexturePattern::Stripes) ? 256 : 64);
            // Takes every fourth byte, the red channel, since the shader reads only .r; a
            // one-channel texture needs a quarter of the memory of RGBA.
            std::vector<uint8_t> red(static_cast<size_t>(img.width) * img.height);
            for (size_t i = 0; i < red.size(); ++i) red[i] = img.pixels[i * 4];
            glBindTexture(GL_TEXTURE_2D, patternTex[k]);
            // Rows of one-byte texels are packed without padding. The default alignment of 4 would
            // misread images whose width is not a multiple of 4, so it is set to 1 here and put
            // back after the loop.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, img.width, img.height, 0, GL_RED, GL_UNSIGNED_BYTE, red.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            // Hard-edged patterns stay crisp up close; noise is smooth.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                            pattern == TexturePattern::Checker || pattern == TexturePattern::Stripes ? GL_NEAREST
                                                                                                     : GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glGenFramebuffers(1, &shadowFbo);
        // Makes a 1 x 1 map so that the shadow texture bound in each lit pass exists even before a
        // frame casts shadows. The first active shadow replaces it with one of the planned
        // resolution.
        EnsureShadowMap(1);
        return CheckErrors();
    }

    // The lit program of `features`, built on first use; nullptr when it does not build.
    LitProgram* Lit(unsigned features, std::string* error = nullptr) {
        // Out-of-range masks and variants known to fail both end here; Execute then skips the
        // batch.
        if (features >= kLitVariants || litFailed[features]) return nullptr;
        LitProgram& p = lit[features];
        if (p.id) return &p;
        std::string why;
        const std::string defines = LitDefines(features);
        const std::string name = std::string(features & kLitSkinned ? "skinned lit" : "lit") + " (" +
                                 std::to_string(features) + ")";
        p.id = Link(kLitVertex, kLitFragment, name.c_str(), &why, (features & kLitSkinned) != 0, defines);
        if (!p.id) {
            litFailed[features] = true;
            Debug::LogError(why);
            if (error) *error = why;
            return nullptr;
        }
        p.Locate();
        // Sampler units are stored in the program, so setting them once is enough: 0 for the
        // pattern, 1 for the shadow map, 2 for the base texture. The shadow sampler must not share
        // a unit with an ordinary one, since GL refuses a draw with two sampler types on one unit.
        // This leaves the new program in use; Execute selects its program after Lit returns.
        glUseProgram(p.id);
        glUniform1i(p.patternTex, 0);
        glUniform1i(p.shadowMap, 1);
        glUniform1i(p.baseTex, 2);
        return &p;
    }

    // Records the first GL error; true when there was none.
    bool CheckErrors() {
        // Reading an error clears it, so the value is taken once and kept. Only the first error is
        // logged, but later ones still make the call return false.
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) return true;
        if (firstError == GL_NO_ERROR) {
            firstError = e;
            char buf[64];
            std::snprintf(buf, sizeof buf, "GL error 0x%04X while rendering", e);
            Debug::LogError(buf);
        }
        // GL may hold several error flags and returns one a call. Draining them keeps an old error
        // from being blamed on the next operation that is checked.
        while (glGetError() != GL_NO_ERROR) {
        }
        return false;
    }

    // Makes the shadow map size x size texels, or does nothing if it already is. It binds the
    // texture on whichever unit is active and leaves framebuffer 0 bound, so callers must bind
    // their own target afterwards.
    void EnsureShadowMap(int size) {
        if (shadowTex && shadowSize == size) return;
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        // With comparison turned on below, linear filtering blends the results of four depth
        // comparisons rather than four depths. The shader's one-tap and four-tap filters both
        // build on this.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A sampler2DShadow lookup has defined results only with a compare mode set. With
        // GL_LEQUAL the result is 1, lit, where the point's biased depth is not beyond the depth
        // stored by the nearest caster.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // The framebuffer has no colour attachment, so drawing and reading colour are both
        // switched off for it.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowSize = size;
    }

    // Zeroes the names and the size along with the objects. A zero msaaFbo fails the reuse test in
    // EnsureMsaa, so the next request builds a new set whatever sample count is still stored.
    void ReleaseMsaa() {
        if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
        if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
        if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
        if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
        if (resolveColor) glDeleteRenderbuffers(1, &resolveColor);
        msaaFbo = msaaColor = msaaDepth = resolveFbo = resolveColor = 0;
        msaaWidth = msaaHeight = 0;
    }

    // The multisampled buffer of the output's size; 0 when off or not possible.
    // For the window it takes the window's own colour format where the driver
    // lets it resolve straight into the window: one full-screen pass a frame
    // instead of two, which a software renderer feels. Where it does not, the
    // picture resolves through a plain RGBA8 buffer (`resolveFbo`).
    GLuint EnsureMsaa(int samples, int width, int height, bool forWindow) {
        // Below two samples there is nothing to resolve, and the caller draws straight into the
        // output. Buffers from an earlier setting are kept and can be used again if the same
        // setting comes back.
        if (samples < 2 || width <= 0 || height <= 0) return 0;
        if (msaaFbo && msaaWidth == width && msaaHeight == height && msaaSamples == samples &&
            msaaForWindow == forWindow)
            return msaaFbo;
        ReleaseMsaa();
        GLenum format = GL_RGBA8;
        const bool direct = forWindow && windowResolves;
        if (direct) {
            // A multisample resolve in GLES needs the same colour format on both sides, so a
            // window without alpha bits gets GL_RGB8. The start value of 8 keeps RGBA8 if the
            // query writes nothing.
            GLint alpha = 8;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
            if (alpha == 0) format = GL_RGB8;
        }
        glGenFramebuffers(1, &msaaFbo);
        glGenRenderbuffers(1, &msaaColor);
        glGenRenderbuffers(1, &msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        // The trial's verdict is read from glGetError, so earlier errors are collected first;
        // otherwise one of them would look like a failed blit.
        if (complete && direct) {
            // One trial resolve (the frame's own overwrites it): an error says the formats differ.
            CheckErrors();
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            const bool ok = glGetError() == GL_NO_ERROR;
            while (glGetError() != GL_NO_ERROR) {
            }
            glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
            if (!ok) {
                // Clearing the flag makes `direct` false in the nested call, so the recursion goes
                // one level deep. The flag is not set again, so later sizes go through the resolve
                // buffer without another trial. The nested call releases the buffers made above
                // before it builds its own.
                windowResolves = false;
                return EnsureMsaa(samples, width, height, forWindow);
            }
        } else if (complete && forWindow) {
            // The two-step way to the window: samples resolve into this single-sample RGBA8
            // buffer, whose format matches the multisampled one, and a second blit copies it to
            // the window.
            glGenFramebuffers(1, &resolveFbo);
            glGenRenderbuffers(1, &resolveColor);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
            complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
        }
        if (!complete || !CheckErrors()) {
            Debug::LogWarning("multisampled drawing is not available here; drawing without anti-aliasing");
            ReleaseMsaa();
            return 0;
        }
        // The key is stored only once everything succeeded, so a half-built set cannot be taken
        // for a usable one.
        msaaWidth = width;
        msaaHeight = height;
        msaaSamples = samples;
        msaaForWindow = forWindow;
        return msaaFbo;
    }

    // Points the per-instance attributes of the bound mesh VAO at a batch's instances.
    void PointInstances(uint32_t first) const {
        // GL ES 3.0 has no base instance for a draw, so the attribute pointers move instead. An
        // InstanceData is 29 floats, 116 bytes: for first = 10 the base is 1160, and the second
        // normal column starts at 1160 + 64 + 12 = 1236. The pointers are stored in the bound
        // vertex array, so the mesh's must be bound before this call.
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
        // Grows to half as much again as needed: 1000 bytes reserve 1500, and frames up to 1500
        // bytes then keep that size. The full capacity is specified each time, though only `bytes`
        // of it are filled.
        if (bytes > capacity) capacity = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

GlesRenderer::GlesRenderer(Window& window) : window_(window), impl_(std::make_unique<Impl>()) {}

GlesRenderer::~GlesRenderer() {
    // Impl's destructor deletes GL objects, and deletes act on the current context, so the
    // window's own is selected first. The explicit reset keeps the two steps in this order.
    window_.MakeCurrent();
    impl_.reset();
}

std::unique_ptr<GlesRenderer> GlesRenderer::Create(Window& window, std::string* error) {
    window.MakeCurrent();
    std::unique_ptr<GlesRenderer> r(new GlesRenderer(window));
    // On failure the half-built renderer is destroyed on return, which releases what Init had
    // made. A GL error leaves `error` unwritten, so the general text below fills it if the caller
    // passed an empty string.
    if (!r->impl_->Init(error)) {
        if (error && error->empty()) *error = "GL setup failed";
        return nullptr;
    }
    return r;
}

// Size of the set framebuffer, or of the window when none is set. Execute and ReadPixels both take
// their size from here and so agree on it.
int GlesRenderer::DrawableWidth() const { return outputFbo_ ? outputWidth_ : window_.drawableWidth(); }
int GlesRenderer::DrawableHeight() const { return outputFbo_ ? outputHeight_ : window_.drawableHeight(); }

// Redirects drawing to another framebuffer. Framebuffer 0, or a size that is not positive, selects
// the window again and zeroes the stored size.
void GlesRenderer::SetOutput(unsigned framebuffer, int width, int height) {
    outputFbo_ = width > 0 && height > 0 ? framebuffer : 0;
    outputWidth_ = outputFbo_ ? width : 0;
    outputHeight_ = outputFbo_ ? height : 0;
}
unsigned GlesRenderer::firstGlError() const { return impl_->firstError; }

void GlesRenderer::SetAntiAliasing(int samples) {
    window_.MakeCurrent();
    // The count is capped because GL rejects multisampled storage with more samples than the
    // driver offers. The base class keeps the value, and Execute reads it back through
    // antiAliasing().
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    Renderer::SetAntiAliasing(std::min(samples, static_cast<int>(most)));
}

// Builds all 256 variants, going on after a failure so that the others still get built and logged.
// `error` receives the message of the first failure only.
bool GlesRenderer::BuildEveryLitProgram(std::string* error) {
    window_.MakeCurrent();
    bool ok = true;
    for (unsigned features = 0; features < kLitVariants; ++features) {
        std::string why;
        if (!impl_->Lit(features, &why) && ok) {
            ok = false;
            if (error) *error = why;
        }
    }
    return ok;
}

void GlesRenderer::Finish() {
    // glFinish blocks until GL has carried out the commands issued on the current context, so the
    // window's context is chosen first.
    window_.MakeCurrent();
    glFinish();
}

// Creates the buffers and vertex arrays of a mesh in `slot`, growing the table as needed. The slot
// must be empty, since new names are written over whatever it holds. After a GL error the objects
// are freed again and the slot is left empty.
bool GlesRenderer::UploadMesh(uint32_t slot, const MeshData& mesh, const std::vector<uint32_t>& shadowIndices) {
    Impl& g = *impl_;
    if (g.meshes.size() <= slot) g.meshes.resize(slot + 1);
    GpuMesh& m = g.meshes[slot];
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // A mesh without uv coordinates gets no such buffer, and the attribute stays disabled; a
    // shader that reads it then sees one constant value for all vertices.
    if (!mesh.uv.empty()) {
        glGenBuffers(1, &m.uvVbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.uvVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.uv.size() * sizeof(Vector2)), mesh.uv.data(),
                     GL_STATIC_DRAW);
    }
    if (mesh.skinned()) {
        glGenBuffers(1, &m.skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.skin.size() * sizeof(SkinWeights)),
                     mesh.skin.data(), GL_STATIC_DRAW);
    }
    // One vertex array per index list: the mesh's own, and its coarse shadow copy's.
    auto describe = [&](GLuint& vao, GLuint& ibo, const std::vector<uint32_t>& indices) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        // The index buffer binding is recorded in the vertex array, so it must come after
        // glBindVertexArray. This is how the mesh and its shadow copy each bring their own index
        // list to the draw.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(Vertex);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, position)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(kColor);
        // Four bytes a colour, normalised so that 255 reaches the shader as 1.0.
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(Vertex, color)));
        // Locations 3 to 10 hold the model matrix, the normal matrix and the tint, and advance
        // once per instance. Their pointers are missing here on purpose of order: PointInstances
        // sets them before each draw, when the batch's first instance is known.
        for (GLuint a = kModel0; a <= kTint; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        if (m.uvVbo) {
            glBindBuffer(GL_ARRAY_BUFFER, m.uvVbo);
            glEnableVertexAttribArray(kUv);
            glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2), nullptr);
        }
        if (m.skinVbo) {
            glBindBuffer(GL_ARRAY_BUFFER, m.skinVbo);
            const GLsizei skinStride = sizeof(SkinWeights);
            glEnableVertexAttribArray(kJoints);
            glVertexAttribIPointer(kJoints, 4, GL_UNSIGNED_BYTE, skinStride, Offset(offsetof(SkinWeights, joints)));
            glEnableVertexAttribArray(kWeights);
            glVertexAttribPointer(kWeights, 4, GL_FLOAT, GL_FALSE, skinStride,
                                  Offset(offsetof(SkinWeights, weights)));
        }
        // Unbinding keeps later buffer and attribute calls from changing this mesh's vertex array.
        glBindVertexArray(0);
    };
    describe(m.vao, m.ibo, mesh.indices);
    if (!shadowIndices.empty()) describe(m.shadowVao, m.shadowIbo, shadowIndices);
    bool ok = g.CheckErrors();
    if (!ok) Impl::Free(m);
    return ok;
}

bool GlesRenderer::UploadTexture(uint32_t slot, const Image& image) {
    Impl& g = *impl_;
    window_.MakeCurrent();
    // New slots start at 0, which Execute reads as no texture.
    if (g.textures.size() <= slot) g.textures.resize(slot + 1, 0);
    GLuint& t = g.textures[slot];
    glGenTextures(1, &t);
    // Works on unit 2, the one for base textures, and returns to unit 0 at the end, because the
    // pattern binding in Execute expects unit 0 to be active.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glActiveTexture(GL_TEXTURE0);
    return g.CheckErrors();
}

void GlesRenderer::ReleaseTexture(uint32_t slot) {
    // Unknown or already released slots are ignored. Setting the name to 0 afterwards makes
    // materials that still refer to the texture draw in their plain colour.
    if (slot >= impl_->textures.size() || !impl_->textures[slot]) return;
    window_.MakeCurrent();
    glDeleteTextures(1, &impl_->textures[slot]);
    impl_->textures[slot] = 0;
}

void GlesRenderer::ReleaseMesh(uint32_t slot) {
    // A slot beyond the table is ignored. Batches that still name a released mesh are skipped in
    // drawBatch, since its vertex array is 0.
    if (slot < impl_->meshes.size()) Impl::Free(impl_->meshes[slot]);
}

// `plan` must have been built from this same `frame`, because it refers to cameras, skins and
// joints by index. Returns the draw calls really issued, which is lower than the planned number
// when a batch is skipped for a missing mesh or a program that did not build.
int GlesRenderer::Execute(const FrameDesc& frame, const FramePlan& plan) {
    Impl& g = *impl_;
    const Environment& env = frame.environment;
    int draws = 0;
    window_.MakeCurrent();

    // One upload serves the shadow pass and all cameras; each batch finds its part by
    // firstInstance. With no instances there are no batches either, so the buffer can keep its old
    // content.
    if (!plan.instances.empty())
        Impl::Stream(g.instanceVbo, g.instanceCapacity, plan.instances.data(),
                     plan.instances.size() * sizeof(InstanceData));
    if (!plan.particleInstances.empty())
        Impl::Stream(g.particleVbo, g.particleCapacity, plan.particleInstances.data(),
                     plan.particleInstances.size() * sizeof(ParticleInstance));

    // A skinned batch (one instance) loads its joint palette into `jointsLoc`
    // first; the shadow pass draws a mesh's coarse copy where it has one.
    auto drawBatch = [&](const PlannedBatch& b, GLint jointsLoc = -1, bool shadow = false) {
        if (b.mesh.value == 0 || b.mesh.value > g.meshes.size() || !g.meshes[b.mesh.value - 1].vao) return;
        if (b.skin >= 0) {
            const SkinPalette& p = frame.skins[static_cast<size_t>(b.skin)];
            // The planner has checked that the palette is not empty, fits the shader's array and
            // lies inside frame.joints, so it is used here without another test.
            PackJointRows(&frame.joints[p.first], p.count, g.jointRows);
            glUniform4fv(jointsLoc, static_cast<GLsizei>(3 * p.count), g.jointRows.data());
        }
        const GpuMesh& gm = g.meshes[b.mesh.value - 1];
        glBindVertexArray(shadow && gm.shadowVao ? gm.shadowVao : gm.vao);
        // Set for each batch, so a plain batch after a mirrored one does not inherit the reversed
        // winding and lose its visible faces to culling.
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        g.PointInstances(b.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instanceCount));
        ++draws;
    };

    const int outW = DrawableWidth(), outH = DrawableHeight();
    // Comes before the target is bound, because building the buffers changes the framebuffer
    // binding.
    const GLuint msaa = g.EnsureMsaa(antiAliasing(), outW, outH, outputFbo_ == 0);
    const GLuint target = msaa ? msaa : outputFbo_;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // The state the passes build on is set afresh each frame. GL_LEQUAL matters for the sky, which
    // lies exactly at the cleared depth of 1 and would fail GL_LESS.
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
        // Pushes the stored depth away from the light, by 1.5 times the face's depth slope plus 3
        // of the smallest depth steps. It works together with the normal offset and uShadowBias on
        // the reading side.
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(g.depth.id);
        glUniformMatrix4fv(g.depth.lightViewProj, 1, GL_FALSE, sh.lightViewProjection.data());
        // Skinned batches sort after the plain ones, within the unmirrored and then the mirrored
        // half, so this loop changes program at most three times.
        const DepthProgram* current = &g.depth;
        for (const PlannedBatch& b : sh.batches) {
            const DepthProgram* wanted = b.skin >= 0 ? &g.depthSkinned : &g.depth;
            if (wanted != current) {
                current = wanted;
                glUseProgram(current->id);
                // Uniforms belong to a program, so the light matrix has to be given to the one
                // just selected.
                glUniformMatrix4fv(current->lightViewProj, 1, GL_FALSE, sh.lightViewProjection.data());
            }
            drawBatch(b, current->joints, true);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
    }

    Vector3 toSun = -env.sun.direction.normalized();
    // The shader arrays and the two local ones hold kMaxPointLights entries, so a larger count is
    // cut to that and a negative one becomes 0.
    const int points = std::clamp(env.pointLightCount, 0, kMaxPointLights);
    float pointPos[4 * kMaxPointLights];
    float pointColor[3 * kMaxPointLights];
    for (int i = 0; i < points; ++i) {
        const PointLight& pl = env.pointLights[i];
        const float k = std::max(0.0f, pl.intensity);
        // The shader divides by the range squared, so a range of zero or less is raised to 1 mm.
        // The values are packed without gaps: light 2 fills pointPos[8..11] and pointColor[6..8].
        const float r = std::max(pl.range, 1e-3f);
        const float pos[4] = {pl.position.x, pl.position.y, pl.position.z, r};
        const float col[3] = {pl.color.r * k, pl.color.g * k, pl.color.b * k};
        std::copy(pos, pos + 4, pointPos + 4 * i);
        std::copy(col, col + 3, pointColor + 3 * i);
    }
    const Fog& fog = env.fog;
    float fogOn = fog.enabled ? 1.0f : 0.0f;
    // The lit features this frame's settings ask of every surface.
    unsigned frameFeatures = 0;
    // Each setting that is off leaves its code out of the frame's programs. Desaturation is
    // clamped before the test, so a negative value counts as off.
    if (points > 0) frameFeatures |= kLitLamps;
    if (fog.enabled) frameFeatures |= kLitFog;
    if (Mathf::Clamp01(fog.desaturate) > 0) frameFeatures |= kLitDesaturate;
    // Added only together with kLitShadow. On its own the bit would select another program that
    // shades exactly alike.
    const unsigned shadowFilter = env.shadows.soft ? kLitSoftShadow : 0u;

    // glClear ignores the viewport but obeys the scissor, so this confines each camera's clear to
    // its own rectangle. It is enabled after the shadow pass, whose clear must cover the whole
    // map.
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
        // glClear leaves the depth buffer alone while depth writes are masked, so writes are
        // enabled before clearing.
        glDepthMask(GL_TRUE);
        if (clear) glClear(clear);

        Quaternion rot = cam.rotation.normalized();
        if (!pc.batches.empty()) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(GL_CW);
            // A program takes the pass's uniforms the first time it draws in the pass.
            const uint64_t pass = ++g.pass;
            auto useLit = [&](LitProgram& L) {
                glUseProgram(L.id);
                // A program keeps its uniforms when another one is selected, so returning to it
                // within the same pass needs only glUseProgram. The counter is raised before use
                // and so starts at 1, which never matches a new program's 0.
                if (L.pass == pass) return;
                L.pass = pass;
                glUniformMatrix4fv(L.viewProj, 1, GL_FALSE, pc.viewProjection.data());
                glUniformMatrix4fv(L.lightViewProj, 1, GL_FALSE, sh.lightViewProjection.data());
                // One texel in metres: with the default 30 m half width and 1024 texels, 60 / 1024
                // = 0.059 m.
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
                // With the default settings this is 1.5 * 0.0586 / 240 = 0.00037, where 240 m is
                // twice the depth range of 120. Because it is given in texels, the bias grows with
                // the area covered and shrinks with a finer map.
                glUniform1f(L.shadowBias, env.shadows.bias * sh.texelSize / depthSpan);
                glUniform1f(L.shadowTexel, sh.resolution > 0 ? 1.0f / static_cast<float>(sh.resolution) : 0.0f);
                glUniform1i(L.pointCount, points);
                if (points > 0) {
                    glUniform4fv(L.pointPos, points, pointPos);
                    glUniform3fv(L.pointColor, points, pointColor);
                }
            };
            glActiveTexture(GL_TEXTURE1);
            // Unit 1 keeps the shadow map for the whole pass, while the loop below rebinds only
            // units 0 and 2. Unit 0 is left active because the pattern textures are bound without
            // choosing a unit.
            glBindTexture(GL_TEXTURE_2D, g.shadowTex);
            glActiveTexture(GL_TEXTURE0);

            const std::vector<Material>& mats = materials();
            // Starts empty for each camera, so the first batch goes through useLit and its program
            // receives this camera's matrices.
            LitProgram* current = nullptr;
            for (const PlannedBatch& b : pc.batches) {
                // The planner has dropped items whose material id is 0 or not live, so subtracting
                // one gives a valid index.
                const Material& m = mats[b.material.value - 1];
                int pattern = static_cast<int>(m.pattern);
                // A pattern value outside the table is drawn as a plain surface.
                if (pattern < 0 || pattern >= kTexturePatternCount) pattern = 0;
                const uint32_t tex = m.texture.value;
                // A texture id of 0, beyond the table or already released turns the feature off,
                // so the material falls back to its colour.
                const bool textured = tex > 0 && tex <= g.textures.size() && g.textures[tex - 1];
                unsigned features = frameFeatures;
                if (b.skin >= 0) features |= kLitSkinned;
                if (textured) features |= kLitBaseTexture;
                if (pattern != 0) features |= kLitPattern;
                if (sh.active && m.receiveShadows) features |= kLitShadow | shadowFilter;
                LitProgram* wanted = g.Lit(features);
                // The batch is left out of the picture and of the returned count; `current` stays
                // as it was, which matches the program that will be compared next.
                if (!wanted) continue;
                if (wanted != current) {
                    current = wanted;
                    useLit(*current);
                }
                const LitProgram& L = *current;
                // Material uniforms are sent for each batch, since batches with different
                // materials can share one program.
                glUniform4f(L.color, m.color.r, m.color.g, m.color.b, m.color.a);
                SetRgb(L.emissive, m.emissive);
                if (pattern != 0) {
                    glBindTexture(GL_TEXTURE_2D, g.patternTex[pattern]);
                    glUniform1f(L.patternScale, m.patternScale);
                    glUniform1f(L.patternContrast, Mathf::Clamp01(m.patternContrast));
                }
                if (textured) {
                    // Unit 0 is made active again at once, because the next batch binds its
                    // pattern without choosing a unit.
                    glActiveTexture(GL_TEXTURE2);
                    glBindTexture(GL_TEXTURE_2D, g.textures[tex - 1]);
                    glActiveTexture(GL_TEXTURE0);
                }
                drawBatch(b, L.joints);
            }
        }

        if (pc.drawSky) {
            // After the opaque pass, so only the pixels nothing covered are shaded:
            // the sky sits on the far plane and the depth test does the rest.
            float ty = std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
            // Half the view's size at 1 m: a 60 degree field of view in a 1920 x 1080 viewport
            // gives ty = 0.577 and tx = 1.026. The shader adds the scaled right and up vectors to
            // forward to get each pixel's ray.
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
            SetRgb(g.sky.clouds, env.sky.clouds);
            glUniform1f(g.sky.cloudCover, Mathf::Clamp01(env.sky.cloudCover));
            // The radius is limited to 0..20 degrees and sent as a cosine, 0.99985 for 1 degree. A
            // radius of 0 sends exactly 1, the value that switches the disc off in the shader.
            const float disc = Mathf::Clamp(env.sky.sunSize, 0.0f, 20.0f);
            glUniform1f(g.sky.sunDisc, disc > 0 ? std::cos(disc * Mathf::Deg2Rad) : 1.0f);
            glUniform1i(g.sky.noise, 0);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, g.patternTex[static_cast<int>(TexturePattern::Noise)]);
            glBindVertexArray(g.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++draws;
            glDepthMask(GL_TRUE);
        }

        if (!pc.particles.empty()) {
            const ParticleProgram& P = g.particles;
            glDisable(GL_CULL_FACE);
            // Particles are tested against the scene's depth but do not write their own, so
            // overlapping billboards blend instead of cutting pieces out of each other. They come
            // after the sky because they blend over whatever colour is already there.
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
                glUniform1i(P.shape, pp.shape == ParticleShape::Flash ? 1 : 0);
                // A ParticleInstance is 9 floats, 36 bytes: a system whose firstParticle is 100
                // starts at byte 3600, its colours at 3616 and its rolls at 3632. The three
                // pointers move for each system, as PointInstances does for meshes.
                size_t base = static_cast<size_t>(pp.firstParticle) * sizeof(ParticleInstance);
                glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                      Offset(base + offsetof(ParticleInstance, positionSize)));
                glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                      Offset(base + offsetof(ParticleInstance, color)));
                glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                      Offset(base + offsetof(ParticleInstance, roll)));
                glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(pp.count));
                ++draws;
            }
            // Blending is turned off and depth writes back on for the next camera's opaque pass.
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
    }
    // A blit obeys the scissor too; left on, the resolve would copy only the last camera's
    // rectangle.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    if (msaa) {
        // Resolve: each pixel becomes the mean of its samples, the edges' steps smoothed.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa);
        // With a resolve buffer the samples go there first and the second blit below carries the
        // result to the window. Otherwise they go straight to the output.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolveFbo ? g.resolveFbo : outputFbo_);
        glBlitFramebuffer(0, 0, outW, outH, 0, 0, outW, outH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (g.resolveFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, g.resolveFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, outW, outH, 0, 0, outW, outH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        // Leaves the output bound rather than the multisampled buffer, so drawing that follows
        // lands on top of the finished picture.
        glBindFramebuffer(GL_FRAMEBUFFER, outputFbo_);
    }
    g.CheckErrors();
    return draws;
}

// Reads the output back as an RGBA image with its top row first. `out` is emptied at the start, so
// it holds no stale picture when the call returns false for an empty size or a GL error.
bool GlesRenderer::ReadPixels(Image& out) {
    int w = DrawableWidth(), h = DrawableHeight();
    out = Image();
    if (w <= 0 || h <= 0) return false;
    window_.MakeCurrent();
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    // Reads the resolved picture: GL does not allow glReadPixels from a multisampled framebuffer,
    // and Execute has already copied its samples to this one.
    glBindFramebuffer(GL_FRAMEBUFFER, outputFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (!impl_->CheckErrors()) return false;
    // GL rows start at the bottom; images start at the top.
    out = Image(w, h);
    // Bytes per row, four a pixel and so without padding at a pack alignment of 4. Row y of the
    // image comes from GL row h - 1 - y: for h = 720 the top row is GL row 719.
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(&raw[static_cast<size_t>(h - 1 - y) * row], row, &out.pixels[static_cast<size_t>(y) * row]);
    return true;
}

}  // namespace fps
