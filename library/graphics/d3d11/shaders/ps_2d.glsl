#version 330 core
// The standard pixel shaders of 2D drawing, one per SHADER number.
//
// Without TEXTURED (14 shaders): SHADER = kind x 2 + alpha-test kind; the
// colour is the vertex colour alone.
// With TEXTURED (224 shaders, four groups of 56): SHADER = group x 56 +
// kind x 8 + variant x 4 + opaque x 2 + alpha-test kind. Group 0 draws one
// texture; groups 1-3 draw it through a blend texture:
//   1  cross-fade: the blend texel and the drawn texel mixed by the factor
//      colour's alpha (1 is the drawn texel alone);
//   2  border ramp: the alpha is weighted by the blend texel's brightness
//      (red) plus the factor colour's alpha (the border's offset), times
//      its blue (the ramp's steepness, 1, 2 or 4), limited to 0-1: as the
//      offset goes from 1 / steepness down to -1 the border sweeps the
//      whole range of rule values, every texel fully drawn at the start
//      and none at the end;
//   3  weight: the alpha is weighted by the blend texel's brightness.
// Opaque: the images' own alpha counts as 1 (they have none). Variant:
// the drawn colour is moved toward white by the three variant constants.
//
// Kinds, the blend mode's treatment of the colour c = texel x vertex
// colour:
//   0  c as it is
//   1  multiply with alpha: the colour moves toward white as alpha falls
//   2  inverse: the texel's colour inverted, then tinted (a flat colour is
//      inverted after its tint)
//   3  four times as bright
//   4  premultiplied texel: the tint's alpha scales the colour as well
//   5  premultiplied inverse: alpha minus colour, then as kind 4
//   6  premultiplied, four times as bright
//
// With THREE_D (the 3D package) the vertex's specular colour is added to
// the shaded colour and the fog colour mixed in by the vertex's fog factor
// (1 keeps the colour), before the alpha test. With SIX_LIGHTS as well the
// vertex colour is lit here, per pixel, by up to six lights: SHADER =
// light combination x 28 + textured x 14 + kind x 2 + alpha-test kind; a
// textured one draws one texture and takes opaque and variant from the
// pixel constants.
//
// Alpha test of the final alpha, in 0-255 steps against the reference:
// alpha-test kind 0 passes above the reference (how "off" is sent: the
// reference -1); kind 1 compares with the mode of the pixel constants
// (1 never, 2 less, 3 equal, 4 less or equal, 5 greater, 6 not equal,
// 7 greater or equal, anything else always).
#ifndef THREE_D
#define THREE_D 0
#endif
#ifndef SIX_LIGHTS
#define SIX_LIGHTS 0
#endif
#if SIX_LIGHTS
#define LIGHT_COMBO (SHADER / 28)
#define GROUP ((SHADER % 28) / 14 - 1)
#define KIND ((SHADER % 14) / 2)
#define VARIANT 0
#define OPAQUE 0
#elif TEXTURED
#define GROUP (SHADER / 56)
#define KIND ((SHADER % 56) / 8)
#define VARIANT ((SHADER % 8) / 4)
#define OPAQUE ((SHADER % 4) / 2)
#else
#define GROUP (-1)
#define KIND (SHADER / 2)
#define VARIANT 0
#define OPAQUE 0
#endif
#define ANY_ALPHA_TEST (SHADER % 2)

in vec4 v_diffuse;
#if THREE_D
in vec4 v_specular;
in float v_fog;
#define COMMON_BLOCK ps_cb0
#include "common_constants.glsl"
#endif
#if SIX_LIGHTS
in vec3 v_viewPosition;
in vec3 v_viewNormal;
#include "lighting.glsl"
#endif
#if GROUP >= 0
in vec2 v_drawUV;
uniform sampler2D t0;
#endif
#if GROUP >= 1
in vec2 v_blendUV;
uniform sampler2D t1;
#endif
out vec4 SV_Target0;

layout(std140) uniform ps_cb1 {
  vec4 factorColour;
  float modelSwitch;
  float alphaTestRef;
  float unused24;
  float unused28;
  int alphaTestMode;
  int pixelSwitch;
  float unused40;
  float unused44;
  vec3 variantSwitch;
  float opaque3D;
  vec4 rgbConstant;
} pixel;

#if GROUP >= 0
vec4 Texel() {
  vec4 drawn = texture(t0, v_drawUV);
#if OPAQUE
  drawn.a = 1.0;
#endif
#if VARIANT
  drawn.rgb = mix(drawn.rgb, vec3(1.0), pixel.variantSwitch);
#endif
#if SIX_LIGHTS
  if (pixel.opaque3D != 0.0) drawn.a = 1.0;
  drawn.rgb = mix(drawn.rgb, vec3(1.0), pixel.variantSwitch);
#endif
#if GROUP == 1
  vec4 blend = texture(t1, v_blendUV);
#if OPAQUE
  blend.a = 1.0;
#endif
  drawn = mix(blend, drawn, pixel.factorColour.a);
#elif GROUP == 2
  float weight = (texture(t1, v_blendUV).r + pixel.factorColour.a) * pixel.factorColour.b;
  drawn.a *= clamp(weight, 0.0, 1.0);
#elif GROUP == 3
  drawn.a *= texture(t1, v_blendUV).r;
#endif
  return drawn;
}
#endif

vec4 Shade(vec4 tint) {
#if GROUP < 0
  vec4 texel = vec4(1.0);
#else
  vec4 texel = Texel();
#endif
  vec4 c = texel * tint;
#if KIND == 1
  c.rgb = mix(vec3(1.0), c.rgb, c.a);
#elif KIND == 2
#if GROUP < 0
  c.rgb = vec3(1.0) - tint.rgb;
#else
  c.rgb = (vec3(1.0) - texel.rgb) * tint.rgb;
#endif
#elif KIND == 3
  c.rgb = min(c.rgb * 4.0, vec3(1.0));
#elif KIND == 4
  c.rgb *= tint.a;
#elif KIND == 5
#if GROUP < 0
  c.rgb = (vec3(1.0) - tint.rgb) * tint.a;
#else
  c.rgb = (vec3(texel.a) - texel.rgb) * tint.rgb * tint.a;
#endif
#elif KIND == 6
  c.rgb = min(c.rgb * tint.a * 4.0, vec3(1.0));
#endif
  return c;
}

bool AlphaPasses(float alpha) {
  int value = int(floor(alpha * 255.0 + 0.5));
  int reference = int(floor(pixel.alphaTestRef * 255.0 + 0.5));
#if ANY_ALPHA_TEST
  switch (pixel.alphaTestMode) {
    case 1: return false;
    case 2: return value < reference;
    case 3: return value == reference;
    case 4: return value <= reference;
    case 5: return value > reference;
    case 6: return value != reference;
    case 7: return value >= reference;
    default: return true;
  }
#else
  return value > reference;
#endif
}

void main() {
#if SIX_LIGHTS
  // v_diffuse and v_specular are the colour sources; the lights' sums
  // scale them as the three-light vertex shaders do per vertex.
  vec3 n = normalize(v_viewNormal);
  Lighting lit = Lighting(vec3(0.0), vec3(0.0), vec3(0.0));
  for (int i = 0; i < 6; ++i) {
    int kind = kSixLightKinds[LIGHT_COMBO * 6 + i];
    if (kind != 0) AddLight(i, kind, v_viewPosition, n, shared.materialPower.x, v_specular != vec4(0.0), lit);
  }
  vec4 tint = vec4(clamp(shared.ambientTerm.rgb + lit.ambient + lit.diffuse * v_diffuse.rgb, 0.0, 1.0), v_diffuse.a);
  vec3 specular = clamp(lit.specular * v_specular.rgb, 0.0, 1.0);
#elif THREE_D
  vec4 tint = v_diffuse;
  vec3 specular = v_specular.rgb;
#else
  vec4 tint = v_diffuse;
#endif
  vec4 c = Shade(tint);
#if THREE_D
  c.rgb = min(c.rgb + specular, vec3(1.0));
  c.rgb = mix(shared.fogColour.rgb, c.rgb, v_fog);
#endif
  if (!AlphaPasses(c.a)) discard;
  SV_Target0 = c;
}
