#include "platform/gfx/shaders.h"

namespace gfx_shaders {

const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out highp vec3 vWorld;
out vec3 vNormal;
out vec3 vTangent;    // the object's +x in the world: where u grows
out vec3 vBitangent;  // the object's +y: where v grows
out vec2 vUV;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vTangent = normalize(mat3(uModel) * vec3(1.0, 0.0, 0.0));
    vBitangent = normalize(mat3(uModel) * vec3(0.0, 1.0, 0.0));
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// Shared by every mesh fragment stage. Mesh UVs have v = 0 at the bottom of
// the picture, the uploaded image has row 0 at t = 0: hence 1 - v.
#define SLIME_FRAGMENT_HEAD              \
    "#version 300 es\n"                  \
    "precision mediump float;\n"         \
    "in highp vec3 vWorld;\n"            \
    "in vec3 vNormal;\n"                 \
    "in vec3 vTangent;\n"                \
    "in vec3 vBitangent;\n"              \
    "in vec2 vUV;\n"                     \
    "in vec4 vColor;\n"                  \
    "uniform sampler2D uMainTex;\n"      \
    "uniform vec4 uColor;\n"             \
    "uniform vec4 uTint;\n"              \
    "uniform highp vec3 uCameraPos;\n"   \
    "uniform vec3 uLightDir;\n"          \
    "uniform highp vec3 uKeyLightPos;\n" \
    "uniform vec2 uUvSize;\n"            \
    "out vec4 fragColor;\n"              \
    "vec4 MainTex() { return texture(uMainTex, vec2(vUV.x, 1.0 - vUV.y)); }\n"

namespace {

const char* const kUnlitFragment = SLIME_FRAGMENT_HEAD R"(
void main() {
    fragColor = MainTex() * vColor * uColor;
}
)";

// A tint of 0.5 grey at alpha 0.5 leaves the picture as it is: tint tables
// are written for a doubling tint, which can brighten as well as darken.
const char* const kTintFragment = SLIME_FRAGMENT_HEAD R"(
void main() {
    fragColor = clamp(2.0 * MainTex() * uTint * uColor * vColor, 0.0, 1.0);
}
)";

// The jelly: picture x paint, lit softly. Wrap diffuse keeps the shadow side
// coloured; a broad lobe and a small wet spot from a key light near the
// camera, and a streak along the shoulders facing the light, make it glossy;
// a fresnel sheen at grazing angles and a self-coloured glow in the thick
// middle make it look translucent. The sheet is flat at rest, so near its rim
// the normal is also turned outward as if the slime had rounded shoulders.
// The highlights are tinted by the picture and take their light from the
// body (what is reflected is not also diffused), and a soft shoulder rolls
// everything off below white: a dent full of gloss still shows its picture.
// The walls of a dent shade a little darker and sheen less, so depth reads
// as depth rather than as glare; but light that enters the jelly comes out
// of them, so below a knee the shade only eases down: a deep dent in a
// strong colour stays that colour, never near black. Where a fold turns the
// surface over, the normals across it can sum to nothing: the sheet's own
// normal stands in for them.
const char* const kSlimeFragment = SLIME_FRAGMENT_HEAD R"(
void main() {
    vec3 base = MainTex().rgb * vColor.rgb * uColor.rgb;

    vec3 V = normalize(uCameraPos - vWorld);
    vec3 sheet = normalize(cross(vTangent, vBitangent));
    float len2 = dot(vNormal, vNormal);
    vec3 surface = len2 > 1e-4 ? vNormal * inversesqrt(len2) : -sheet;
    vec3 N = surface;
    if (dot(N, V) < 0.0) N = -N;

    // Rounded shoulders: a quarter-circle profile of radius `shoulder` at the
    // rim, its steepest part cut at about 75 degrees.
    vec2 q = vUV * 2.0 - 1.0;
    vec2 toRim = (1.0 - abs(q)) * 0.5 * uUvSize;  // world distance to the rim, per axis
    float shoulder = 0.17 * min(uUvSize.x, uUvSize.y);
    vec2 s = 1.0 - clamp(toRim / shoulder, 0.0, 1.0);  // 0 in the body, 1 at the rim
    vec2 sinA = min(s, vec2(0.966));
    vec2 tilt = sign(q) * sinA / sqrt(1.0 - sinA * sinA);
    N = normalize(N + tilt.x * vTangent + tilt.y * vBitangent);
    float rim = max(s.x, s.y);

    vec3 L = normalize(uLightDir);
    float wrap = clamp((dot(N, L) + 0.55) / 1.55, 0.0, 1.0);
    vec3 K = normalize(uKeyLightPos - vWorld);
    float nk = max(dot(N, normalize(K + V)), 0.0);
    float nl = max(dot(N, normalize(L + V)), 0.0);
    float nv = max(dot(N, V), 0.0);
    float broad = pow(nk, 28.0) * 0.24;
    float wet = pow(nk, 600.0) * 0.30;
    float streak = pow(nl, 24.0) * 0.30;
    float fresnel = pow(1.0 - nv, 4.0);

    // How far the surface itself leans out of the sheet's plane (0 when flat).
    float lean = 1.0 - abs(dot(surface, sheet));

    float shade = (0.50 + 0.42 * wrap) * (1.0 - 0.30 * lean);
    const float shadeKnee = 0.72;
    shade = shade < shadeKnee ? shadeKnee - (shadeKnee - shade) * 0.35 : shade;
    vec3 body = base * shade;
    body += base * base * 0.10 * (1.0 - rim);
    body *= 1.0 - 0.22 * rim * rim * rim;
    vec3 sheen = mix(vec3(1.0), base, 0.3) * fresnel * 0.45 * (1.0 - 0.7 * lean);
    float spec = broad + wet + streak;
    vec3 glint = mix(vec3(1.0), base, 0.35) * spec;
    vec3 c = body * (1.0 - 0.5 * min(spec, 1.0)) + sheen + glint;
    // Below the knee nothing changes; above it the light approaches, never
    // reaches, the ceiling.
    const float knee = 0.84, ceiling = 0.965;
    vec3 over = max(c - knee, 0.0);
    c = min(c, knee + (ceiling - knee) * (1.0 - exp(-over / (ceiling - knee))));
    fragColor = vec4(c, 1.0);
}
)";

// A gold coin drawn on a quad: a raised rim, a sunken field with a raised
// star, lit as metal (dark to bright gold by the light, a sky reflection on
// the upper bevels, a hot highlight). The quad's corners are cut away with a
// soft edge, so the renderer draws it as transparent.
const char* const kCoinFragment = SLIME_FRAGMENT_HEAD R"(
const vec3 kGoldDeep = vec3(0.50, 0.29, 0.04);
const vec3 kGold = vec3(1.00, 0.75, 0.20);
const vec3 kGoldLight = vec3(1.00, 0.94, 0.66);

// Negative inside a five-point star with a point straight up.
float Star(vec2 p) {
    const float seg = 6.2831853 / 5.0;
    float ang = atan(p.x, p.y);
    ang = mod(ang + seg * 0.5, seg) - seg * 0.5;
    vec2 f = length(p) * vec2(cos(ang), abs(sin(ang)));
    vec2 tip = vec2(0.48, 0.0);
    vec2 valley = 0.21 * vec2(cos(seg * 0.5), sin(seg * 0.5));
    vec2 e = valley - tip;
    return dot(f - tip, normalize(vec2(e.y, -e.x)));
}
float SmoothSlope(float e0, float e1, float x) {
    float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return 6.0 * t * (1.0 - t) / (e1 - e0);
}

void main() {
    vec2 q = vUV * 2.0 - 1.0;
    float r = length(q);
    float aa = max(fwidth(r), 0.001);
    float alpha = 1.0 - smoothstep(1.0 - 1.5 * aa, 1.0, r);
    if (alpha <= 0.0) discard;

    // Slope of the relief in q: the rim ring along r, the star along its edge.
    float up = smoothstep(0.66, 0.78, r), down = smoothstep(0.88, 1.0, r);
    float rimSlope = SmoothSlope(0.66, 0.78, r) * (1.0 - down) - up * SmoothSlope(0.88, 1.0, r);
    vec2 g = rimSlope * q / max(r, 0.0001);
    float sd = Star(q);
    const float e = 0.01;
    vec2 sdGrad = vec2(Star(q + vec2(e, 0.0)) - sd, Star(q + vec2(0.0, e)) - sd) / e;
    g -= 0.7 * SmoothSlope(-0.015, 0.025, sd) * sdGrad;

    vec3 V = normalize(uCameraPos - vWorld);
    vec3 N = normalize(vNormal);
    if (dot(N, V) < 0.0) N = -N;
    N = normalize(N - 0.12 * (g.x * vTangent + g.y * vBitangent));

    vec3 L = normalize(uLightDir);
    float diff = clamp(dot(N, L), 0.0, 1.0);
    vec3 K = normalize(uKeyLightPos - vWorld);
    float spec = pow(max(dot(N, normalize(L + V)), 0.0), 48.0) + 0.25 * pow(max(dot(N, normalize(K + V)), 0.0), 90.0);
    vec3 R = reflect(-V, N);
    float sky = smoothstep(-0.35, 0.45, dot(R, normalize(vec3(-0.5, 1.0, 0.0))));

    vec3 metal = mix(kGoldDeep, kGold, 0.25 + 0.75 * diff);
    metal = mix(metal, kGoldLight, sky * 0.55);
    metal *= 0.92 + 0.16 * dot(q, vec2(-0.45, 0.6));  // a sweep of light across the face
    metal *= 1.0 + 0.12 * (1.0 - smoothstep(-0.01, 0.02, sd));  // the star's raised face catches more
    metal += vec3(1.0, 0.96, 0.85) * spec * 0.75;
    metal *= mix(1.0, 0.72, smoothstep(0.94, 1.0, r));  // the edge of the disc
    vec4 tex = MainTex();
    fragColor = vec4(metal * tex.rgb * uColor.rgb, alpha * tex.a * uColor.a);
}
)";

}  // namespace

const Source kMeshPrograms[] = {
    {"unlit", kUnlitFragment}, {"tint", kTintFragment}, {"slime", kSlimeFragment},
    {"coin", kCoinFragment},   {nullptr, nullptr},
};

const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// UI UVs already have v = 0 at the top row, as uploaded.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uMainTex, vUV) * vColor;
}
)";

}  // namespace gfx_shaders
