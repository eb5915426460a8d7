#version 330 core
// The model pixel shaders. TYPE 0 standard: texture 0 x the lit colour,
// plus the highlight with SPECULAR 1. TYPE 1 and 2 are the toon materials,
// combined as the fixed-function stages combine them from the software
// lighting's values: type 1 scales the base colour by the lit sum brought
// to full brightness and blends in the diffuse ramp (t3, by its alpha;
// RAMP_MODULATE 1 multiplies instead) at the colour sum's largest
// component, then the specular ramp (t4) at the specular sum's
// (TOON_SPECULAR 1 adds it, else blends by its alpha); type 2 takes the
// base colour x the diffuse sum + the ambient sum, the sphere map (t5;
// SPHERE 1 multiplies, 2 adds) at the view-space normal, the diffuse ramp
// at the intensity and adds the highlight. The texture factor's alpha
// (c5) scales the result's alpha.
in vec4 ff_diffuse;
in vec4 ff_specular;
in vec4 ff_tex0;
in vec4 ff_base;
in vec4 ff_baseSpecular;
in vec3 ff_litSum;
in vec3 ff_colourSum;
in vec3 ff_diffuseSum;
in vec3 ff_ambientSum;
in vec3 ff_specularSum;
in float ff_intensity;
in vec3 ff_viewNormal;
uniform vec4 ps_c[224];
uniform sampler2D t0;
uniform sampler2D t3;
uniform sampler2D t4;
uniform sampler2D t5;
out vec4 SV_Target0;

float Largest(vec3 v) { return max(v.r, max(v.g, v.b)); }

// The colour brought to full brightness; white for black or grey.
vec3 FullBrightness(vec3 v) {
  float m = Largest(v);
  float s = min(v.r, min(v.g, v.b));
  return v.r + v.g + v.b < 1e-5 || m - s < 1e-5 ? vec3(1.0) : v / m;
}

vec3 BlendByAlpha(vec4 over, vec3 under) { return over.rgb * over.a + under * (1.0 - over.a); }

void main() {
  vec4 texel = texture(t0, ff_tex0.xy);
#if TYPE == 0
  vec4 c = texel * ff_diffuse;
#if SPECULAR == 1
  c.rgb = clamp(c.rgb + ff_specular.rgb, 0.0, 1.0);
#endif
#elif TYPE == 1
  vec4 c = texel * vec4(ff_base.rgb * FullBrightness(ff_litSum), ff_base.a);
  vec4 ramp = texture(t3, vec2(Largest(ff_colourSum)));
#if RAMP_MODULATE == 1
  c.rgb *= ramp.rgb;
#else
  c.rgb = BlendByAlpha(ramp, c.rgb);
#endif
  vec4 highlight = texture(t4, vec2(Largest(ff_specularSum)));
#if TOON_SPECULAR == 1
  c.rgb = clamp(c.rgb + highlight.rgb, 0.0, 1.0);
#else
  c.rgb = BlendByAlpha(highlight, c.rgb);
#endif
#else
  vec4 c = texel * vec4(clamp(ff_base.rgb * ff_diffuseSum + ff_ambientSum, 0.0, 1.0), ff_base.a);
#if SPHERE != 0
  vec4 sphere = texture(t5, vec2(0.5 + 0.5 * ff_viewNormal.x, 0.5 - 0.5 * ff_viewNormal.y));
#if SPHERE == 1
  c.rgb *= sphere.rgb;
#else
  c.rgb = clamp(c.rgb + sphere.rgb, 0.0, 1.0);
#endif
#endif
  c.rgb = BlendByAlpha(texture(t3, vec2(ff_intensity)), c.rgb);
  c.rgb = clamp(c.rgb + clamp(ff_baseSpecular.rgb * ff_specularSum, 0.0, 1.0), 0.0, 1.0);
#endif
  c.a *= clamp(ps_c[5].w, 0.0, 1.0);
  SV_Target0 = c;
}
