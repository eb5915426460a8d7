#version 330 core
// The model pixel shaders, one source for every variant. DEPTH 1 is the
// shader of drawing into a shadow map: the depth in every channel, the
// alpha of the texture and the colour. Otherwise VARIANT is decoded in the
// order the back end numbers it (RzGraphicsD3D9_ModelShaders.cpp):
//   SPECULAR + 2 (NORMAL_MAP + 2 (SPECULAR_MAP + 2 (SHADOW + 2 FORM)))
// FORM 0-4 the standard material (shading types 0 and 3-8, whose vertex
// shaders take no light, fog or pass) with no second layer (0) or the
// layer in slot 7 over it by its blend (1 by its alpha, 2 added, 3
// multiplied, 4 multiplied twice); 5-8 toon type 1 by (ramp multiplied x 2
// + toon highlight added); 9-11 toon type 2 by sphere (none, multiplied,
// added).
//
// TYPE 0 standard: texture 0 x the lit colour, plus the highlight with
// SPECULAR 1. TYPE 1 and 2 are the toon materials, combined as the
// fixed-function stages combine them from the software lighting's values:
// type 1 scales the base colour by the lit sum brought to full brightness
// and blends in the diffuse ramp (t3, by its alpha; RAMP_MODULATE 1
// multiplies instead) at the colour sum's largest component, then the
// specular ramp (t4) at the specular sum's (TOON_SPECULAR 1 adds it, else
// blends by its alpha); type 2 takes the base colour x the diffuse sum +
// the ambient sum, the sphere map (t5; SPHERE 1 multiplies, 2 adds), the
// diffuse ramp at the intensity and adds the highlight.
//
// Who lit the pass (ff_lit.x): 0 nobody (the ambient term alone); 1 the
// ordinary pair's vertex shader, per vertex as the fixed-function path
// lights: its colours, toon coordinates and sphere-map place are taken as
// they come, the ramps read where the fixed-function stages read them
// (clamped at their edges), except where a normal map or a shadow read
// needs each pixel lit: then lights 0-2 are lit here from the ways to them
// the vertex shader hands on and their colours c9 + 3i (Diffuse, Specular,
// Ambient x material ambient), light 3 (which has no colour registers
// here) by the share the vertex shader works out for it, which no shadow
// takes off (lights past the third cast none); 2 the six-light pair, lit
// per pixel here as Direct3D 11 lights, from the light blocks c32 + 7i of
// the lights whose kinds c74-c75 give: attenuation and cone at the pixel,
// the half-way highlight at the re-normalised ways to the eye and the
// light, the sphere map at that normal, the ramps along their middle row.
// The standard material is lit by the normal as Direct3D's lighting turns
// it, the toon types by the normal as the software toon lighting turns it
// (see the vertex shader). NORMAL_MAP 1 takes slot 1's normal in the
// vertex's tangent frame; SPECULAR_MAP 1 scales the standard material's
// highlight by slot 2 (the toon types' highlights take no specular map, as
// their fixed-function stages take none); SHADOW 1 takes each light's
// share off where a shadow map it casts into (slots 8-10) holds a nearer
// depth. The fog (colour c8) is mixed in; then the texture factor's alpha
// (c5) scales the result's alpha.
//
// c22 x is 1 when the model's colours are premultiplied by their alpha
// and the blend takes the colour as it is (a source factor of one): the
// texture factor's alpha then scales the colour (fog and all) as well, as
// Direct3D 11's model shaders scale it. c22 y-w, the 3D colour scale the front end's
// RGB constant sets for every program, and c6-c7, the toon material's
// outline colour and 1 / outline width, mean nothing to these shaders: the
// outline is drawn in a pass of its own, whose colour is the material's
// (c11) and whose width is c42, and no material colour here is scaled.
#ifndef DEPTH
#define DEPTH 0
#endif
#if DEPTH == 0
#define SPECULAR (VARIANT % 2)
#define NORMAL_MAP (VARIANT / 2 % 2)
#define SPECULAR_MAP (VARIANT / 4 % 2)
#define SHADOW (VARIANT / 8 % 2)
#define FORM (VARIANT / 16)
#if FORM < 5
#define TYPE 0
#define LAYER FORM
#elif FORM < 9
#define TYPE 1
#define RAMP_MODULATE ((FORM - 5) / 2)
#define TOON_SPECULAR ((FORM - 5) % 2)
#else
#define TYPE 2
#define SPHERE (FORM - 9)
#endif
#else
#define SPECULAR 0
#define NORMAL_MAP 0
#define SPECULAR_MAP 0
#define SHADOW 0
#endif
in vec4 ff_diffuse;
in vec4 ff_specular;
in vec4 ff_tex0;
in vec4 ff_tex1;
in float ff_fog;
in vec4 ff_base;
in vec4 ff_baseSpecular;
in vec3 ff_viewNormal;
in vec3 ff_viewNormalRows;
#if DEPTH == 0 && NORMAL_MAP == 1
in vec3 ff_viewTangent;
in vec3 ff_viewBinormal;
#endif
#if DEPTH == 0
in vec3 ff_viewPosition;
flat in vec2 ff_lit;
in vec3 ff_toon1Diffuse;
in vec3 ff_toon2Diffuse;
in vec3 ff_toon2Specular;
in vec3 ff_toonSets;
in vec2 ff_sphereSet;
#if NORMAL_MAP == 1 || SHADOW == 1
#define ORDINARY_PER_PIXEL 1
in vec4 ff_towards0;
in vec4 ff_towards1;
in vec4 ff_towards2;
flat in vec3 ff_lightsOn;
in vec4 ff_light3Share;
in float ff_light3Strength;
flat in vec3 ff_light3Diffuse;
flat in vec3 ff_light3Specular;
flat in vec3 ff_light3Ambient;
#else
#define ORDINARY_PER_PIXEL 0
#endif
#endif
#if DEPTH == 0 && SHADOW == 1
in vec4 ff_shadow0;
in vec4 ff_shadow1;
in vec4 ff_shadow2;
uniform sampler2D t8;
uniform sampler2D t9;
uniform sampler2D t10;
#endif
uniform vec4 ps_c[224];
uniform sampler2D t0;
uniform sampler2D t1;
uniform sampler2D t2;
uniform sampler2D t3;
uniform sampler2D t4;
uniform sampler2D t5;
uniform sampler2D t7;
out vec4 SV_Target0;

#if DEPTH == 0
float Largest(vec3 v) { return max(v.r, max(v.g, v.b)); }

// The colour brought to full brightness; white for black or grey. Slot 6
// holds the brightness volume for toon type 1, which answers the same in
// steps of 2 / 255: worked out here exactly, as the software toon
// lighting works it out, so that both paths give the same pixels.
vec3 FullBrightness(vec3 v) {
  float m = Largest(v);
  float s = min(v.r, min(v.g, v.b));
  return v.r + v.g + v.b < 1e-5 || m - s < 1e-5 ? vec3(1.0) : v / m;
}

vec3 BlendByAlpha(vec4 over, vec3 under) { return over.rgb * over.a + under * (1.0 - over.a); }

// A ramp's texel at u (0-1), clamped at its edges whatever the sampler's
// addressing: along its middle row for the six-light pair, at (u, u),
// where the fixed-function stages read it, for the ordinary pair.
vec4 Gradation(sampler2D ramp, float u) {
  vec2 edge = 0.5 / vec2(textureSize(ramp, 0));
  vec2 at = vec2(u, ff_lit.x == 2.0 ? 0.5 : u);
  return texture(ramp, clamp(at, edge, 1.0 - edge));
}

// The light sums the materials combine: none but the ambient term where
// the pass is unlit, else worked out per pixel.
struct Sums {
  vec3 lit;          // diffuse x incidence x attenuation
  vec3 colour;       // lit + ambient shares, with the ambient term
  vec3 specular;     // highlights x attenuation
  float intensity;   // incidence x attenuation
  vec4 standard;     // the standard material's lit colour
  vec3 normal;       // view space, where the sphere map is read
  vec3 diffuseTotal; // the lights' diffuse colours
  vec3 ambientTotal; // the lights' ambient shares, with the ambient term
};

#if SHADOW == 1
// 0 where the shadow map of slot s holds a depth nearer than the pixel's
// (by the slot's first bias factor), else 1; 1 outside the map.
float Lit(vec4 at, sampler2D map, int s) {
  if (at.w <= 0.0) return 1.0;
  vec3 p = at.xyz / at.w;
  vec2 uv = vec2(0.5 + 0.5 * p.x, 0.5 - 0.5 * p.y);
  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0 || p.z > 1.0) return 1.0;
  int cell = 18 * 4 + 5 * s;
  float bias = ps_c[cell / 4][cell % 4];
  return texture(map, uv).r + bias < p.z ? 0.0 : 1.0;
}

// How much of light i reaches the pixel: 0 when a map it casts into
// shadows it.
float LightReaches(int i, float lit0, float lit1, float lit2) {
  if (i >= 3) return 1.0;
  float reaches = 1.0;
  float lit[3] = float[3](lit0, lit1, lit2);
  for (int s = 0; s < 3; ++s) {
    int cell = 18 * 4 + 5 * s + 2 + i;
    if (ps_c[cell / 4][cell % 4] != 0.0 && lit[s] == 0.0) reaches = 0.0;
  }
  return reaches;
}
#endif

// c74-c75: the kinds of lights 0-5 that the six-light pair lights (0
// none, 1 point, 2 spot, 3 directional).
float LightKind(int i) { return i < 4 ? ps_c[74][i] : ps_c[75][i - 4]; }

// Where light i (its block at c32 + 7i: view-space position, direction,
// diffuse, specular, ambient x material ambient, (range squared, falloff,
// attenuation 0, 1), (attenuation 2, outer cone's half-angle cosine, 1 /
// (inner - outer cosines))) comes from at view-space point p and how
// strongly it reaches it: point and spot lights end at their range (false
// beyond it) and weaken with distance, spot lights fade from the inner to
// the outer cone by the falloff.
bool LightReach(int i, float kind, vec3 p, out vec3 toLight, out float strength) {
  int b = 32 + 7 * i;
  strength = 1.0;
  if (kind == 3.0) {
    toLight = -normalize(ps_c[b + 1].xyz);
    return true;
  }
  vec3 offset = ps_c[b].xyz - p;
  float distanceSquared = dot(offset, offset);
  toLight = vec3(0.0);
  if (distanceSquared > ps_c[b + 5].x) return false;
  float d = sqrt(distanceSquared);
  toLight = offset / d;
  strength = 1.0 / (ps_c[b + 5].z + ps_c[b + 5].w * d + ps_c[b + 6].x * distanceSquared);
  if (kind == 2.0) {
    float rho = dot(-toLight, normalize(ps_c[b + 1].xyz));
    float cone = clamp((rho - ps_c[b + 6].y) * ps_c[b + 6].z, 0.0, 1.0);
    strength *= rho <= ps_c[b + 6].y ? 0.0 : pow(cone, ps_c[b + 5].y);
  }
  return true;
}

// One light at the pixel: whether it is on, the unit way to it and how
// strongly it reaches (0 beyond its range), its diffuse, specular and
// ambient (x material ambient) colours. The six-light pair reads its light
// blocks; the ordinary pair lights 0-2 by the ways its vertex shader hands
// on and their colours c9 + 3i.
bool LightAt(int i, out vec3 toLight, out float strength, out vec3 diffuse, out vec3 specular, out vec3 ambient) {
  toLight = vec3(0.0);
  strength = 0.0;
  diffuse = specular = ambient = vec3(0.0);
  if (ff_lit.x == 2.0) {
    float kind = LightKind(i);
    if (kind == 0.0) return false;
    int b = 32 + 7 * i;
    diffuse = ps_c[b + 2].rgb;
    specular = ps_c[b + 3].rgb;
    ambient = ps_c[b + 4].rgb;
    if (!LightReach(i, kind, ff_viewPosition, toLight, strength)) strength = 0.0;
    return true;
  }
#if ORDINARY_PER_PIXEL == 1
  if (i >= 3 || ff_lightsOn[i] == 0.0) return false;
  vec4 towards = i == 0 ? ff_towards0 : i == 1 ? ff_towards1 : ff_towards2;
  toLight = length(towards.xyz) > 0.0 ? normalize(towards.xyz) : vec3(0.0);
  strength = towards.w;
  diffuse = ps_c[9 + 3 * i].rgb;
  specular = ps_c[10 + 3 * i].rgb;
  ambient = ps_c[11 + 3 * i].rgb;
  return true;
#else
  return false;
#endif
}

// Whether this pixel's lights are worked out here (else the vertex
// shader's colours stand, or nothing lit the pass).
bool LitPerPixel() { return ff_lit.x == 2.0 || (ff_lit.x == 1.0 && ORDINARY_PER_PIXEL == 1); }

// The vertex's normal the material is lit by: Direct3D's for the standard
// material, the software toon lighting's for the toon types.
vec3 VertexNormal() {
#if TYPE == 0
  return normalize(ff_viewNormal);
#else
  return normalize(ff_viewNormalRows);
#endif
}

Sums LightSums() {
  // c1: the global ambient x material ambient + emissive.
  Sums s = Sums(vec3(0.0), ps_c[1].rgb, vec3(0.0), 0.0, ff_diffuse, VertexNormal(), vec3(0.0), ps_c[1].rgb);
  if (!LitPerPixel()) return s;
#if NORMAL_MAP == 1
  vec3 m = texture(t1, ff_tex0.xy).xyz * 2.0 - 1.0;
  // Each axis of the frame at unit length: a scaled world must not tilt the
  // map's normals further than the map says.
  vec3 n = normalize(m.x * normalize(ff_viewTangent) + m.y * normalize(ff_viewBinormal) + m.z * VertexNormal());
#else
  vec3 n = VertexNormal();
#endif
#if SHADOW == 1
  float lit0 = Lit(ff_shadow0, t8, 0), lit1 = Lit(ff_shadow1, t9, 1), lit2 = Lit(ff_shadow2, t10, 2);
#endif
  s.normal = n;
  vec3 unlitPart = ps_c[1].rgb;
  vec3 toEye = normalize(-ff_viewPosition);
  for (int i = 0; i < 6; ++i) {
    vec3 l, diffuse, specular, ambient;
    float f;
    if (!LightAt(i, l, f, diffuse, specular, ambient)) continue;
    s.diffuseTotal += diffuse;
    s.ambientTotal += ambient;
    // A shadow takes the light's diffuse and specular shares off, not its
    // ambient one.
    unlitPart += ambient * f;
    s.colour += ambient * f;
#if SHADOW == 1
    f *= LightReaches(i, lit0, lit1, lit2);
#endif
    float t = max(dot(n, l), 0.0);
    s.lit += diffuse * t * f;
    s.colour += diffuse * t * f;
    s.intensity += t * f;
    vec3 h = normalize(toEye + l);
    s.specular += specular * pow(max(dot(h, n), 0.0), ff_lit.y) * f;
  }
#if ORDINARY_PER_PIXEL == 1
  if (ff_lit.x == 1.0) {
    // Light 3 by its share from the vertices, at the vertex's normal.
#if TYPE == 0
    vec2 share = ff_light3Share.xy;
#else
    vec2 share = ff_light3Share.zw;
#endif
    s.diffuseTotal += ff_light3Diffuse;
    s.ambientTotal += ff_light3Ambient;
    unlitPart += ff_light3Ambient * ff_light3Strength;
    s.colour += ff_light3Ambient * ff_light3Strength + ff_light3Diffuse * share.x;
    s.lit += ff_light3Diffuse * share.x;
    s.intensity += share.x;
    s.specular += ff_light3Specular * share.y;
  }
#endif
  s.standard = vec4(clamp(unlitPart + ff_base.rgb * s.lit, 0.0, 1.0), ff_base.a);
  return s;
}

// The highlight scaled by the specular map.
vec3 Highlight(vec3 highlight) {
#if SPECULAR_MAP == 1
  return highlight * texture(t2, ff_tex0.xy).rgb;
#else
  return highlight;
#endif
}
#endif

void main() {
  vec4 texel = texture(t0, ff_tex0.xy);
#if DEPTH == 1
  SV_Target0 = vec4(vec3(gl_FragCoord.z), texel.a * ff_base.a);
#else
  Sums sums = LightSums();
  // Lit per vertex: the vertex shader's colours and toon coordinates.
  bool perVertex = ff_lit.x == 1.0 && !LitPerPixel();
#if TYPE == 0
  vec4 c = texel * sums.standard;
#if LAYER != 0
  vec4 layer = texture(t7, ff_tex1.xy);
#if LAYER == 2
  c.rgb = clamp(c.rgb + layer.rgb, 0.0, 1.0);
#elif LAYER == 3
  c.rgb *= layer.rgb;
#elif LAYER == 4
  c.rgb = clamp(2.0 * c.rgb * layer.rgb, 0.0, 1.0);
#else
  c.rgb = BlendByAlpha(layer, c.rgb);
#endif
#endif
#if SPECULAR == 1
  vec3 highlight = LitPerPixel() ? clamp(sums.specular * ff_baseSpecular.rgb, 0.0, 1.0) : ff_specular.rgb;
  c.rgb = clamp(c.rgb + Highlight(highlight), 0.0, 1.0);
#endif
#elif TYPE == 1
  vec3 lit = perVertex ? ff_toon1Diffuse : ff_base.rgb * FullBrightness(sums.lit);
  vec4 c = texel * vec4(lit, ff_base.a);
  vec4 ramp = Gradation(t3, perVertex ? ff_toonSets.x : Largest(sums.colour));
#if RAMP_MODULATE == 1
  c.rgb *= ramp.rgb;
#else
  c.rgb = BlendByAlpha(ramp, c.rgb);
#endif
  vec4 highlight = Gradation(t4, perVertex ? ff_toonSets.y : Largest(sums.specular));
#if TOON_SPECULAR == 1
  c.rgb = clamp(c.rgb + highlight.rgb, 0.0, 1.0);
#else
  c.rgb = BlendByAlpha(highlight, c.rgb);
#endif
#else
  vec3 lit = perVertex ? ff_toon2Diffuse : clamp(ff_base.rgb * sums.diffuseTotal + sums.ambientTotal, 0.0, 1.0);
  vec4 c = texel * vec4(lit, ff_base.a);
#if SPHERE != 0
  vec2 sphereAt = LitPerPixel() ? vec2(0.5 + 0.5 * sums.normal.x, 0.5 - 0.5 * sums.normal.y) : ff_sphereSet;
  vec4 sphere = texture(t5, sphereAt);
#if SPHERE == 1
  c.rgb *= sphere.rgb;
#else
  c.rgb = clamp(c.rgb + sphere.rgb, 0.0, 1.0);
#endif
#endif
  c.rgb = BlendByAlpha(Gradation(t3, perVertex ? ff_toonSets.z : sums.intensity), c.rgb);
  vec3 highlight = perVertex ? ff_toon2Specular : clamp(ff_baseSpecular.rgb * sums.specular, 0.0, 1.0);
  c.rgb = clamp(c.rgb + highlight, 0.0, 1.0);
#endif
  c.rgb = mix(ps_c[8].rgb, c.rgb, ff_fog);
  float factor = clamp(ps_c[5].w, 0.0, 1.0);
  c.a *= factor;
  // c22 x: premultiplied colours the blend takes as they are (fog and all)
  // fade with their alpha.
  if (ps_c[22].x != 0.0) c.rgb *= factor;
  SV_Target0 = c;
#endif
}
