#version 330 core
// The model vertex shaders, one source for every variant: PASS 0 main, 1
// drawing into a shadow map, 2 outline, 3 main with up to six lights (the
// vertex shader of the per-pixel pair, chosen when more than three lights
// are on); VARIANT the index within the pass's family, decoded here in the
// order the back end numbers it (RzGraphicsD3D9_ModelShaders.cpp):
//   main       SPECULAR + 2 (LIT + 2 (FOG + 4 (TANGENT + 2 (SKIN + 3 SHADOW))))
//   shadow     TANGENT + 2 SKIN
//   outline    FOG + 4 (TANGENT + 2 SKIN)
//   six lights FOG + 4 (TANGENT + 2 SKIN)
// SKIN 0 rigid (world rows c94-c96), 1 four bones, 2 eight bones (each
// bone index byte is the register offset of its three rows from c94);
// TANGENT 1 reads the tangent frame and hands it on in view space, so that
// a normal map can be lit per pixel; the outline pushes the vertex out
// along its normal by c42 before the matrices; FOG is the fog kind (1 exp,
// 2 exp2, 3 linear, from c10 at the view depth); SHADOW 1 hands on where
// the vertex falls in each shadow map (c44 + 4s).
//
// The lights themselves are the pixel shader's: a lit pass (LIT 1, and the
// six-light pass always) hands on the view-space position and normal and
// sets ff_lit.x, and the pixel shader works every light's share out per
// pixel, so that both families and both back ends light alike. An unlit
// pass's colour is the material's (or the vertex's); with SPECULAR 1 its
// highlight is the specular colour.
#if PASS == 0
#define SPECULAR (VARIANT % 2)
#define LIT (VARIANT / 2 % 2)
#define FOG (VARIANT / 4 % 4)
#define TANGENT (VARIANT / 16 % 2)
#define SKIN (VARIANT / 32 % 3)
#define SHADOW (VARIANT / 96)
#elif PASS == 1
#define SPECULAR 0
#define LIT 0
#define FOG 0
#define TANGENT (VARIANT % 2)
#define SKIN (VARIANT / 2)
#define SHADOW 0
#elif PASS == 2
#define SPECULAR 0
#define LIT 0
#define FOG (VARIANT % 4)
#define TANGENT (VARIANT / 4 % 2)
#define SKIN (VARIANT / 8)
#define SHADOW 0
#else
#define SPECULAR 0
#define LIT 1
#define FOG (VARIANT % 4)
#define TANGENT (VARIANT / 4 % 2)
#define SKIN (VARIANT / 8)
#define SHADOW 1
#endif
in vec3 POSITION0;
in vec3 NORMAL0;
in vec4 COLOR0;
in vec4 COLOR1;
in vec4 TEXCOORD0;
in vec4 TEXCOORD1;
#if SKIN >= 1
in vec4 BLENDINDICES0;
in vec4 BLENDWEIGHT0;
#endif
#if SKIN == 2
in vec4 BLENDINDICES1;
in vec4 BLENDWEIGHT1;
#endif
#if TANGENT == 1
in vec3 TANGENT0;
in vec3 BINORMAL0;
#endif
uniform vec4 vs_c[256];
uniform bool vs_b[16];
out vec4 ff_diffuse;
out vec4 ff_specular;
out vec4 ff_tex0;
out vec4 ff_tex1;
out float ff_fog;
out vec4 ff_base;
out vec4 ff_baseSpecular;
out vec3 ff_viewNormal;
#if TANGENT == 1
out vec3 ff_viewTangent;
out vec3 ff_viewBinormal;
#endif
// The view-space position (the eye is at the origin) the pixel shader
// lights; ff_lit.x is 1 in a lit pass, y the material's power.
out vec3 ff_viewPosition;
flat out vec2 ff_lit;
#if SHADOW == 1
out vec4 ff_shadow0;
out vec4 ff_shadow1;
out vec4 ff_shadow2;
#endif

vec4 Times(vec4 v, int first) {
  return vec4(dot(v, vs_c[first]), dot(v, vs_c[first + 1]), dot(v, vs_c[first + 2]), dot(v, vs_c[first + 3]));
}

// v through the three rows from register `first`.
vec3 Rows(vec4 v, int first) { return vec3(dot(v, vs_c[first]), dot(v, vs_c[first + 1]), dot(v, vs_c[first + 2])); }

vec3 Blend(vec4 v) {
#if SKIN == 0
  return Rows(v, 94);
#else
  vec3 sum = vec3(0.0);
  for (int k = 0; k < 4; ++k) sum += BLENDWEIGHT0[k] * Rows(v, 94 + int(BLENDINDICES0[k]));
#if SKIN == 2
  for (int k = 0; k < 4; ++k) sum += BLENDWEIGHT1[k] * Rows(v, 94 + int(BLENDINDICES1[k]));
#endif
  return sum;
#endif
}

// The fog factor of the view depth: 1 without fog, towards 0 in it.
float FogFactor(float depth) {
#if FOG == 1
  return clamp(pow(vs_c[10].w, -vs_c[10].z * depth), 0.0, 1.0);
#elif FOG == 2
  float d = vs_c[10].z * depth;
  return clamp(pow(vs_c[10].w, -d * d), 0.0, 1.0);
#elif FOG == 3
  return clamp(vs_c[10].x + vs_c[10].y * depth, 0.0, 1.0);
#else
  return 1.0;
#endif
}

vec2 TransformedCoordinates(vec4 set) {
  vec4 uv = vec4(set.xy, 0.0, 1.0);
  return vec2(dot(uv, vs_c[88]), dot(uv, vs_c[89]));
}

void main() {
  vec3 position = POSITION0;
#if PASS == 2
  position += NORMAL0 * vs_c[42].x;
#endif
  vec3 world = Blend(vec4(position, 1.0));
  vec3 worldNormal = Blend(vec4(NORMAL0, 0.0));
  vec4 view = Times(vec4(world, 1.0), 6);
  gl_Position = Times(view, 2);
  vec3 n = normalize(Times(vec4(worldNormal, 0.0), 6).xyz);
  ff_viewNormal = n;
  ff_tex0 = vec4(TransformedCoordinates(TEXCOORD0), 0.0, 1.0);
  ff_tex1 = vec4(TransformedCoordinates(TEXCOORD1), 0.0, 1.0);
  ff_fog = FogFactor(view.z);
#if SHADOW == 1
  ff_shadow0 = Times(vec4(world, 1.0), 44);
  ff_shadow1 = Times(vec4(world, 1.0), 48);
  ff_shadow2 = Times(vec4(world, 1.0), 52);
#endif
  // c43: 1 where the vertex colour stands for the material's.
  // The outline takes the material alone: its colour is the outline's.
#if PASS == 2
  vec4 base = vs_c[11];
#else
  vec4 base = vs_c[43].x != 0.0 ? COLOR0 : vs_c[11];
#endif
  vec4 baseSpecular = vs_c[43].y != 0.0 ? COLOR1 : vs_c[12];
  ff_base = base;
  ff_baseSpecular = baseSpecular;
  ff_diffuse = base;
#if TANGENT == 1
  ff_viewTangent = Times(vec4(Blend(vec4(TANGENT0, 0.0)), 0.0), 6).xyz;
  ff_viewBinormal = Times(vec4(Blend(vec4(BINORMAL0, 0.0)), 0.0), 6).xyz;
#endif
  ff_viewPosition = view.xyz;
  ff_lit = vec2(float(LIT), vs_c[13].x);
#if SPECULAR == 1 && LIT == 0
  ff_specular = vec4(baseSpecular.rgb, 0.0);
#else
  ff_specular = vec4(0.0);
#endif
}
