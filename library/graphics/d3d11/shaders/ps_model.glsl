#version 330 core
// The model renderer's pixel shaders, one source for every pixel family:
// FAMILY is the family's number in the numbering (3-17), VARIANT its index,
// from which the keys below are taken. Every family: the alpha-test
// variant at = VARIANT % 2 (at 1 tests in the shader against the
// reference); the fog colour mixed in by the vertex's fog factor (1, no
// fog, from the vertex families without fog); the alpha times the colour
// factor's alpha (the mesh's opacity), and the colour too when the model's
// colours are premultiplied by their alpha and the blend takes them as
// they are (the pixel switch).
//
// The colour source is the material's diffuse colour times the vertex
// colour (white while vertex colours are off); t0 is the diffuse texture
// at the transformed first coordinates.
//
// Lit families (3-8) light each pixel as fixed-function lighting does, by
// the first n light slots (first pair) or slots 0-2 by the light-class key
// (second pair); each light's own row says whether a point-or-spot class
// is a point or a spot light. The standard material takes the vertex's
// normal turned as Direct3D's lighting turns it, the toon types the one
// turned as the software toon lighting turns it (see the vertex shader).
// With the tangent frame (t) the normal is the normal map's (t1, tangent
// space, 0-1 standing for -1 to 1) in the vertex's frame.
//
// Standard (5, 8, 12): texture x (ambient term + the lights' ambient and
// diffuse shares x source, clamped); the second layer (t7, second
// coordinates) by its blend b2 - 1: 0 by the layer's alpha, 1 added, 2
// multiplied, 3 multiplied twice; then the lights' specular sum x the
// specular source x the specular map (t2) added.
//
// Toon type 1 (3, 6, 10): texture x source x the lights' diffuse sum at
// full brightness (the brightness volume, t6); the diffuse gradation (t3)
// at the largest component of the ambient term + the lights' shares, over
// the colour by its alpha (d2 1: multiplied); the specular gradation (t4)
// at the largest component of the lights' specular sum, over it by its
// alpha (s1 1: added).
//
// Toon type 2 (4, 7, 11): texture x (source x the lights' diffuse colours
// + the ambient term + the lights' ambient colours, unweighted, clamped);
// the sphere map (t5) at the view-space normal (sp 1 multiplied, sp 2
// added); the diffuse gradation at the summed lit intensity over it by its
// alpha; the specular sum x the specular source added.
//
// Without lights (10-12) the toon types count as fully lit: the colour at
// full brightness is the source's own, the diffuse gradation is read at 1
// and nothing else of the lights is drawn.
//
// Special types 3-8 (13) draw the unlit standard picture, texture x
// source, and take no fog, as the other back end draws them; their index
// has no second-layer key, so no second layer either.
//
// With shadow maps in use (sh 1) the lit families take the diffuse and
// specular shares of light 0-2 off where a map the light casts into (slots
// 8-10, each map's first bias factor and its lights' switches in pixel
// block 2) holds a depth nearer than the pixel's.
//
// Shadow-map families (15-17) write what the shadow read compares against:
// the pixel's depth in every colour channel, the texture's alpha times the
// source's (for the alpha test; the texture factor is not applied).
#define AT (VARIANT % 2)
#if FAMILY >= 3 && FAMILY <= 8
#define LIT 1
#if FAMILY <= 5
#define FIRST_PAIR 1
#define LIGHT_KEYS 6
#else
#define FIRST_PAIR 0
#define LIGHT_KEYS 10
#endif
#define LIGHT_KEY ((VARIANT / 2) % LIGHT_KEYS)
#define REST (VARIANT / 2 / LIGHT_KEYS)
#else
#define LIT 0
#define REST (VARIANT / 2)
#endif
#if FAMILY == 3 || FAMILY == 6 || FAMILY == 10 || FAMILY == 15
#define TOON 1
#elif FAMILY == 4 || FAMILY == 7 || FAMILY == 11 || FAMILY == 16
#define TOON 2
#else
#define TOON 0
#endif
#define SPECIAL (FAMILY == 13)
#define SHADOW_MAP (FAMILY >= 15)
// The material keys after at and the lights.
#if LIT && TOON == 1
#define T (REST % 2)
#define S1 ((REST / 2) % 2)
#define D2 ((REST / 4) % 2)
#define SH (REST / 8)
#elif LIT && TOON == 2
#define SP (REST % 3)
#define SH (REST / 3)
#elif LIT
#define T (REST % 2)
#define B2 ((REST / 2) % 5)
#define SH (REST / 10)
#elif FAMILY == 10 || FAMILY == 15
#define D2 REST
#elif FAMILY == 12
#define B2 REST
#endif
#ifndef T
#define T 0
#endif
#ifndef S1
#define S1 0
#endif
#ifndef D2
#define D2 0
#endif
#ifndef SP
#define SP 0
#endif
#ifndef B2
#define B2 0
#endif
#ifndef SH
#define SH 0
#endif

uniform sampler2D t0;
uniform sampler2D t1;
uniform sampler2D t2;
uniform sampler2D t3;
uniform sampler2D t4;
uniform sampler2D t5;
uniform sampler3D t6;
uniform sampler2D t7;

#define COMMON_BLOCK ps_cb0
#include "common_constants.glsl"

layout(std140) uniform ps_cb1 {
  vec4 factor;
  vec4 modelSwitchAndReference;  // x: premultiplied colours; y: alpha-test reference / 255
  vec4 alphaTestMode;
  vec4 variant2D;
  vec4 rgbConstant;
} pixel;

in vec4 v_diffuse;
in vec4 v_specular;
in vec2 v_drawUV;
in vec2 v_blendUV;
in float v_fog;
#if LIT
in vec3 v_viewPosition;
in vec3 v_viewNormal;
in vec3 v_viewNormalRows;
#if T
in vec3 v_viewTangent;
in vec3 v_viewBinormal;
#endif
#endif
#if SH
in vec4 v_shadow0;
in vec4 v_shadow1;
in vec4 v_shadow2;
uniform sampler2D t8;
uniform sampler2D t9;
uniform sampler2D t10;

// Two rows a map: its first and second bias factors, then whether lights
// 0, 1 and 2 cast into it (not 0: they do).
layout(std140) uniform ps_cb2 {
  vec4 rows[6];
} shadowMaps;
#endif
out vec4 SV_Target0;

float Largest(vec3 v) { return max(v.r, max(v.g, v.b)); }

vec3 OverByAlpha(vec4 over, vec3 under) { return mix(under, over.rgb, over.a); }

// A gradation's texel at u (0-1) along it, its ends the end texels
// whatever the sampler's addressing.
vec4 Gradation(sampler2D ramp, float u) {
  float edge = 0.5 / float(textureSize(ramp, 0).x);
  return texture(ramp, vec2(clamp(u, edge, 1.0 - edge), 0.5));
}

#if LIT
#include "lighting.glsl"

// The light classes of slots 0-2 by the second pair's key (0 none, 1
// point or spot, 2 directional).
const int kLightClasses[30] = int[30](0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 2, 0, 0,
                                      2, 1, 0, 2, 1, 1, 2, 2, 0, 2, 2, 1, 2, 2, 2);

// The kind (1 point, 2 spot, 3 directional) slot i is lit by, 0 for none.
int LightKind(int i) {
  int own = floatBitsToInt(LightRow(i, 0).x);
#if FIRST_PAIR
  return i < LIGHT_KEY ? own : 0;
#else
  if (i >= 3) return 0;
  int lightClass = kLightClasses[LIGHT_KEY * 3 + i];
  return lightClass == 2 ? 3 : lightClass == 1 ? own : 0;
#endif
}

#if SH
float ShadowCell(int map, int cell) { return shadowMaps.rows[2 * map + cell / 4][cell % 4]; }

// 0 where the map holds a depth nearer than the pixel's by more than the
// map's first bias factor, else 1; 1 outside the map and behind it.
float LitInMap(vec4 at, sampler2D map, int m) {
  if (at.w <= 0.0) return 1.0;
  vec3 p = at.xyz / at.w;
  vec2 uv = vec2(0.5 + 0.5 * p.x, 0.5 - 0.5 * p.y);
  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0 || p.z > 1.0) return 1.0;
  return texture(map, uv).r + ShadowCell(m, 0) < p.z ? 0.0 : 1.0;
}

// How much of light i reaches the pixel: 0 when a map it casts into
// shadows it; lights past the third cast no shadow.
float LightReaches(int i, vec3 litInMaps) {
  if (i >= 3) return 1.0;
  for (int m = 0; m < 3; ++m)
    if (ShadowCell(m, 2 + i) != 0.0 && litInMaps[m] == 0.0) return 0.0;
  return 1.0;
}

vec3 LitInMaps() { return vec3(LitInMap(v_shadow0, t8, 0), LitInMap(v_shadow1, t9, 1), LitInMap(v_shadow2, t10, 2)); }
#else
float LightReaches(int i, vec3 litInMaps) { return 1.0; }
vec3 LitInMaps() { return vec3(1.0); }
#endif

vec3 SurfaceNormal() {
#if TOON == 0
  vec3 n = normalize(v_viewNormal);
#else
  vec3 n = normalize(v_viewNormalRows);
#endif
#if T
  vec3 m = texture(t1, v_drawUV).xyz * 2.0 - 1.0;
  n = normalize(normalize(v_viewTangent) * m.x + normalize(v_viewBinormal) * m.y + n * m.z);
#endif
  return n;
}

// What toon type 2 takes of the lights: their colours unweighted and the
// lit intensity (each light's strength x the cosine to the normal).
struct ToonSums {
  vec3 diffuse;
  vec3 ambient;
  float intensity;
};

ToonSums SumToonLights(vec3 n, vec3 litInMaps) {
  ToonSums sums = ToonSums(vec3(0.0), vec3(0.0), 0.0);
  for (int i = 0; i < 6; ++i) {
    int kind = LightKind(i);
    if (kind == 0) continue;
    sums.diffuse += LightRow(i, 3).rgb;
    sums.ambient += LightRow(i, 5).rgb;
    vec3 toLight;
    float strength;
    if (LightReach(i, kind, v_viewPosition, toLight, strength))
      sums.intensity += LightReaches(i, litInMaps) * strength * max(dot(n, toLight), 0.0);
  }
  return sums;
}
#endif

// The colour at full brightness from the volume, whose texel i of a
// channel holds the answer for 2i / 255.
vec3 FullBrightness(vec3 c) {
  vec3 at = (clamp(c, 0.0, 1.0) * 127.5 + 0.5) / 128.0;
  return texture(t6, at.bgr).rgb;
}

vec3 SecondLayer(vec3 c) {
#if B2 == 0
  return c;
#else
  vec4 layer = texture(t7, v_blendUV);
#if B2 == 1
  return OverByAlpha(layer, c);
#elif B2 == 2
  return min(c + layer.rgb, vec3(1.0));
#elif B2 == 3
  return c * layer.rgb;
#else
  return min(c * layer.rgb * 2.0, vec3(1.0));
#endif
#endif
}

void main() {
  vec4 source = shared.materialDiffuse * v_diffuse;
  vec4 texel = texture(t0, v_drawUV);
#if SHADOW_MAP
  vec4 colour = vec4(vec3(gl_FragCoord.z), texel.a * source.a);
#elif SPECIAL
  vec4 colour = texel * source;
#else
#if LIT
  vec3 n = SurfaceNormal();
  Lighting lit = Lighting(vec3(0.0), vec3(0.0), vec3(0.0));
  // Toon type 1 reads its highlight gradation whether or not specular is on.
  bool specular = TOON == 1 || v_specular != vec4(0.0);
  vec3 litInMaps = LitInMaps();
  for (int i = 0; i < 6; ++i) {
    int kind = LightKind(i);
    if (kind != 0)
      AddLightReaching(i, kind, v_viewPosition, n, shared.materialPower.x, specular, LightReaches(i, litInMaps), lit);
  }
#endif
#if TOON == 1
#if LIT
  vec3 brightness = FullBrightness(lit.diffuse);
  float rampAt = Largest(shared.ambientTerm.rgb + lit.ambient + lit.diffuse);
#else
  vec3 brightness = vec3(1.0);
  float rampAt = 1.0;
#endif
  vec4 colour = texel * vec4(source.rgb * brightness, source.a);
  vec4 ramp = Gradation(t3, rampAt);
#if D2
  colour.rgb *= ramp.rgb;
#else
  colour.rgb = OverByAlpha(ramp, colour.rgb);
#endif
#if LIT
  vec4 highlight = Gradation(t4, Largest(lit.specular));
#if S1
  colour.rgb = min(colour.rgb + highlight.rgb, vec3(1.0));
#else
  colour.rgb = OverByAlpha(highlight, colour.rgb);
#endif
#endif
#elif TOON == 2
#if LIT
  ToonSums sums = SumToonLights(n, litInMaps);
  vec4 colour = texel * vec4(clamp(source.rgb * sums.diffuse + shared.ambientTerm.rgb + sums.ambient, 0.0, 1.0),
                             source.a);
#if SP
  vec4 sphere = texture(t5, vec2(0.5 + 0.5 * n.x, 0.5 - 0.5 * n.y));
#if SP == 1
  colour.rgb *= sphere.rgb;
#else
  colour.rgb = min(colour.rgb + sphere.rgb, vec3(1.0));
#endif
#endif
  colour.rgb = OverByAlpha(Gradation(t3, sums.intensity), colour.rgb);
  colour.rgb = min(colour.rgb + clamp(lit.specular * v_specular.rgb, 0.0, 1.0), vec3(1.0));
#else
  vec4 colour = texel * source;
  colour.rgb = OverByAlpha(Gradation(t3, 1.0), colour.rgb);
#endif
#else
#if LIT
  vec4 colour = texel * vec4(clamp(shared.ambientTerm.rgb + lit.ambient + lit.diffuse * source.rgb, 0.0, 1.0),
                             source.a);
  colour.rgb = SecondLayer(colour.rgb);
  vec3 highlight = clamp(lit.specular * v_specular.rgb, 0.0, 1.0) * texture(t2, v_drawUV).rgb;
  colour.rgb = min(colour.rgb + highlight, vec3(1.0));
#else
  vec4 colour = texel * source;
  colour.rgb = SecondLayer(colour.rgb);
#endif
#endif
  colour.rgb = mix(shared.fogColour.rgb, colour.rgb, v_fog);
#endif
#if !SHADOW_MAP
  colour.a *= pixel.factor.a;
  // The model's colours premultiplied by their alpha, which the blend
  // takes as they are: they fade with it, fog and all.
  if (pixel.modelSwitchAndReference.x != 0.0) colour.rgb *= pixel.factor.a;
#endif
#if AT == 1
  if (colour.a < pixel.modelSwitchAndReference.y) discard;
#endif
  SV_Target0 = colour;
}
