#version 330 core
// The model vertex shaders, one source for every variant: PASS 0 main, 1
// drawing into a shadow map, 2 outline, 3 main lit per pixel (the
// per-pixel pair's vertex shader); VARIANT the index within the pass's
// family, decoded here in the order the back end numbers it
// (RzGraphicsD3D9_ModelShaders.cpp):
//   main       SPECULAR + 2 (LIT + 2 (FOG + 4 (TANGENT + 2 (SKIN + 3 SHADOW))))
//   shadow     TANGENT + 2 SKIN
//   outline    FOG + 4 (TANGENT + 2 SKIN)
//   per pixel  FOG + 4 (TANGENT + 2 SKIN)
// SKIN 0 rigid (world rows c94-c96), 1 four bones, 2 eight bones (each
// bone index byte is the register offset of its three rows from c94);
// TANGENT 1 reads the tangent frame and hands it on in view space with
// each light's direction, so that a normal map can be lit per pixel; the
// outline pushes the vertex out along its normal by c42 before the
// matrices; LIT 1 evaluates the lights of the 3D state's blocks (c14 + 7i,
// switched by b4 + 3i); SPECULAR 1 adds their highlights; FOG is the fog
// kind (1 exp, 2 exp2, 3 linear, from c10 at the view depth); SHADOW 1
// hands on where the vertex falls in each shadow map (c44 + 4s). The
// per-pixel pass is lit, hands on the shadow-map places whether or not a
// map is read (its pixel shader decides) and leaves the highlight to the
// pixel shader.
//
// Besides the colour the standard materials take, it hands on the sums the
// toon materials combine: the lit diffuse sum, the colour sum with the
// ambient term, the specular sum and the intensity, and the view-space
// normal for sphere maps; and what lighting a pixel needs, which the pixel
// shader uses where ff_lit.x is 1: with a normal map, with a shadow map
// read, and in the per-pixel pass.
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
#if LIT == 1 && (TANGENT == 1 || SHADOW == 1)
#define LIGHT_PER_PIXEL 1
#else
#define LIGHT_PER_PIXEL 0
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
out vec3 ff_litSum;
out vec3 ff_colourSum;
out vec3 ff_diffuseSum;
out vec3 ff_ambientSum;
out vec3 ff_specularSum;
out float ff_intensity;
out vec3 ff_viewNormal;
#if TANGENT == 1
out vec3 ff_viewTangent;
out vec3 ff_viewBinormal;
#endif
// What per-pixel lighting needs: the view-space position (the eye is at
// the origin), each light's direction with its attenuation (0 for a light
// that is off), the part of the colour no normal changes (ambient term and
// the lights' ambient shares) and the power; ff_lit.x is 1 where the pixel
// shader lights per pixel.
out vec3 ff_viewPosition;
out vec4 ff_towards0;
out vec4 ff_towards1;
out vec4 ff_towards2;
out vec4 ff_towards3;
out vec4 ff_unlitPart;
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
  vec3 litSum = vec3(0.0), colourSum = vec3(0.0), diffuseSum = vec3(0.0), ambientSum = vec3(0.0);
  vec3 weightedAmbient = vec3(0.0), specularSum = vec3(0.0);
  float intensity = 0.0;
  vec4 towards4[4] = vec4[4](vec4(0.0), vec4(0.0), vec4(0.0), vec4(0.0));
  vec3 toEye = normalize(-view.xyz);
#if LIT == 1
  for (int i = 0; i < 4; ++i) {
    if (!vs_b[4 + 3 * i]) continue;
    int b = 14 + 7 * i;
    vec3 towards;
    float f = 1.0;
    if (vs_b[5 + 3 * i]) {
      vec3 d = vs_c[b].xyz - view.xyz;
      float distance = length(d);
      towards = d / distance;
      f = 1.0 / (vs_c[b + 5].z + vs_c[b + 5].w * distance + vs_c[b + 6].x * distance * distance);
      if (vs_b[6 + 3 * i]) {
        float cosAngle = -dot(towards, normalize(vs_c[b + 1].xyz));
        f *= clamp((cosAngle - vs_c[b + 6].y) * vs_c[b + 6].z, 0.0, 1.0);
      }
    } else {
      towards = -normalize(vs_c[b + 1].xyz);
    }
    towards4[i] = vec4(towards, f);
    float t = max(dot(n, towards), 0.0);
    litSum += vs_c[b + 2].rgb * t * f;
    colourSum += (vs_c[b + 2].rgb * t + vs_c[b + 4].rgb) * f;
    diffuseSum += vs_c[b + 2].rgb;
    ambientSum += vs_c[b + 4].rgb;
    weightedAmbient += vs_c[b + 4].rgb * f;
    intensity += t * f;
    vec3 h = normalize(toEye + towards);
    float k = pow(max(dot(h, n), 0.0), vs_c[13].x);
    specularSum += vs_c[b + 3].rgb * k * f;
  }
  // c1 is the global ambient x material ambient + emissive.
  ff_diffuse = vec4(clamp(vs_c[1].rgb + weightedAmbient + base.rgb * litSum, 0.0, 1.0), base.a);
#else
  ff_diffuse = base;
#endif
#if TANGENT == 1
  ff_viewTangent = Times(vec4(Blend(vec4(TANGENT0, 0.0)), 0.0), 6).xyz;
  ff_viewBinormal = Times(vec4(Blend(vec4(BINORMAL0, 0.0)), 0.0), 6).xyz;
#endif
  ff_viewPosition = view.xyz;
  ff_towards0 = towards4[0];
  ff_towards1 = towards4[1];
  ff_towards2 = towards4[2];
  ff_towards3 = towards4[3];
  ff_unlitPart = vec4(vs_c[1].rgb + weightedAmbient, 0.0);
  ff_lit = vec2(float(LIGHT_PER_PIXEL), vs_c[13].x);
  ff_litSum = litSum;
  ff_colourSum = colourSum + vs_c[1].rgb;
  ff_diffuseSum = diffuseSum;
  ff_ambientSum = ambientSum + vs_c[1].rgb;
  ff_specularSum = specularSum;
  ff_intensity = intensity;
#if SPECULAR == 1 && LIT == 1
  ff_specular = vec4(clamp(specularSum * baseSpecular.rgb, 0.0, 1.0), 0.0);
#elif SPECULAR == 1
  ff_specular = vec4(baseSpecular.rgb, 0.0);
#else
  ff_specular = vec4(0.0);
#endif
}
