#version 330 core
// The standard 2D pixel shaders: each gives what the texture-stage program
// of the same stage kind and blend-texture case gives with both diffuse
// flags on, stage by stage (every stage's result clamped to 0..1 as the
// stages clamp theirs).
//
//   BLEND     0 no blend texture, 1 cross-fade by the factor's alpha,
//             2 wipe by the blend texture's alpha, 3 mask by it
//   KIND      the stage kind 0-6
//   IGCOLOR   1: the texture's colour is left out as the draw settings
//             patch the stage program for it
//   IGTALPHA  1: the texture's alpha is left out (alpha mode none)
//
// The draw texture is on sampler 0 without a blend texture and for the
// mask, else on sampler 1 with the blend texture on sampler 0. Diffuse and
// coordinates come from the vertex stage under the fixed-function
// pipeline's names. The texture factor is float constant 5 as blue, green,
// red, alpha.
in vec4 ff_diffuse;
in vec4 ff_tex0;
in vec4 ff_tex1;
uniform vec4 ps_c[224];
uniform sampler2D t0;
uniform sampler2D t1;
out vec4 SV_Target0;

#define INVERTED (KIND == 2 || KIND == 5)
#define TIMES_FOUR (KIND == 3 || KIND == 6)
#define PREMULTIPLIED (KIND >= 4)

vec3 Clamped(vec3 c) { return clamp(c, 0.0, 1.0); }
vec3 Inv(vec3 c) { return INVERTED ? vec3(1.0) - c : c; }

// The draw texture's colour against the diffuse colour.
vec3 TextureColour(vec3 t, vec4 d) {
  return TIMES_FOUR ? Clamped(4.0 * t * d.rgb) : Inv(t) * d.rgb;
}

vec4 Shade() {
  vec4 d = ff_diffuse;
  vec4 f = clamp(ps_c[5].zyxw, 0.0, 1.0);
#if KIND == 1 && BLEND != 0
  // No stages: the diffuse colour as it is.
  return d;
#elif BLEND == 0
  vec4 t = texture(t0, ff_tex0.xy);
  vec3 c = TIMES_FOUR ? Clamped(4.0 * (IGCOLOR != 0 ? f.rgb : t.rgb) * d.rgb)
                      : Inv(IGCOLOR != 0 ? f.rgb : t.rgb) * d.rgb;
  float a = IGTALPHA != 0 ? d.a : t.a * d.a;
#if KIND == 1
  c = c * a + f.rgb * (1.0 - a);
#endif
  if (PREMULTIPLIED) c *= d.a;
  return vec4(c, a);
#elif BLEND == 1
  vec4 b = texture(t0, ff_tex0.xy);
  vec4 t = texture(t1, ff_tex1.xy);
#if TIMES_FOUR
  vec4 c = clamp(b - t, 0.0, 1.0);
  c = c * f;
  c = clamp(c + t, 0.0, 1.0);
  if (IGCOLOR != 0) c.rgb = clamp(d.rgb * f.rgb + t.rgb, 0.0, 1.0);
  vec3 rgb = Clamped(4.0 * c.rgb * d.rgb);
#else
  vec4 c = b * f.a + t * (1.0 - f.a);
  vec3 rgb = IGCOLOR != 0 ? (PREMULTIPLIED ? Inv(d.rgb) * d.rgb : d.rgb) : Inv(c.rgb) * d.rgb;
#endif
  if (PREMULTIPLIED) rgb *= d.a;
  return vec4(rgb, c.a * d.a);
#elif BLEND == 2
  vec4 b = texture(t0, ff_tex0.xy);
  vec4 t = texture(t1, ff_tex1.xy);
  float border = clamp(b.a + f.a, 0.0, 1.0);
  vec3 rgb = IGCOLOR != 0 ? d.rgb : TextureColour(t.rgb, d);
  float a = IGTALPHA != 0 ? border * d.a : t.a * border * d.a;
  if (PREMULTIPLIED) rgb *= d.a;
  return vec4(rgb, a);
#else
  vec4 t = texture(t0, ff_tex0.xy);
  vec4 b = texture(t1, ff_tex1.xy);
  vec3 c = IGCOLOR != 0 ? d.rgb : t.rgb;
#if KIND == 4
  c *= d.a;
#endif
  float a = t.a * b.a * d.a;
#if KIND == 0 || KIND == 4
  c *= d.rgb;
#elif INVERTED
  c = (vec3(1.0) - c) * d.rgb;
#else
  c = Clamped(4.0 * c * d.rgb);
#endif
#if KIND == 5 || KIND == 6
  c *= d.a;
#endif
  return vec4(c, a);
#endif
}

void main() { SV_Target0 = Shade(); }
