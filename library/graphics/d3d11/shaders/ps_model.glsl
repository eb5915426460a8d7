#version 330 core
// The model renderer's pixel shaders, one source for every pixel family
// (FAMILY as the family's number in the numbering, VARIANT its index; of
// the variant keys the alpha-test variant at = VARIANT % 2 and, in the lit
// families, the light key choose code here): the diffuse texture of slot 0
// times the colour, its alpha times the colour factor's alpha (the mesh's
// opacity). With at = 1 the alpha test runs in the shader against the
// reference.
//
// The colour source is the material's diffuse colour times the vertex
// colour (white while vertex colours are off). Unlit families draw it as
// it is; the lit families (3-8) light it per pixel as fixed-function
// lighting does: the ambient term, each light's ambient share, its diffuse
// share times the source, clamped to 0-1, the source's alpha; the
// specular sum times the specular source added after the texture. The
// first pair's lights are the first n slots (n from the variant), the
// second pair's slots 0-2 by the light-class key; each light's own row
// says whether a point-or-spot class is a point or a spot light.
#if FAMILY >= 3 && FAMILY <= 8
#define LIT 1
#define FIRST_PAIR (FAMILY <= 5)
#else
#define LIT 0
#endif
uniform sampler2D t0;

#define COMMON_BLOCK ps_cb0
#include "common_constants.glsl"

layout(std140) uniform ps_cb1 {
  vec4 factor;
  vec4 modelSwitchAndReference;  // y: alpha-test reference / 255
  vec4 alphaTestMode;
  vec4 variant2D;
  vec4 rgbConstant;
} pixel;

in vec4 v_diffuse;
in vec4 v_specular;
in vec2 v_drawUV;
in vec2 v_blendUV;
#if LIT
in vec3 v_viewPosition;
in vec3 v_viewNormal;
#endif
out vec4 SV_Target0;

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
  return i < (VARIANT / 2) % 6 ? own : 0;
#else
  if (i >= 3) return 0;
  int lightClass = kLightClasses[((VARIANT / 2) % 10) * 3 + i];
  return lightClass == 2 ? 3 : lightClass == 1 ? own : 0;
#endif
}
#endif

void main() {
  vec4 source = shared.materialDiffuse * v_diffuse;
#if LIT
  vec3 n = normalize(v_viewNormal);
  Lighting lit = Lighting(vec3(0.0), vec3(0.0), vec3(0.0));
  bool specular = v_specular != vec4(0.0);
  for (int i = 0; i < 6; ++i) {
    int kind = LightKind(i);
    if (kind != 0) AddLight(i, kind, v_viewPosition, n, shared.materialPower.x, specular, lit);
  }
  vec4 tint = vec4(clamp(shared.ambientTerm.rgb + lit.ambient + lit.diffuse * source.rgb, 0.0, 1.0), source.a);
  vec3 highlight = clamp(lit.specular * v_specular.rgb, 0.0, 1.0);
#else
  vec4 tint = source;
  vec3 highlight = vec3(0.0);
#endif
  vec4 colour = texture(t0, v_drawUV) * tint;
  colour.rgb = min(colour.rgb + highlight, vec3(1.0));
  colour.a *= pixel.factor.a;
#if (VARIANT % 2) == 1
  if (colour.a < pixel.modelSwitchAndReference.y) discard;
#endif
  SV_Target0 = colour;
}
