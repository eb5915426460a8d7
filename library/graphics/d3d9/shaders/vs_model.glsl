#version 330 core
// The model vertex shaders, one source for every variant: PASS 0 main, 1
// drawing into a shadow map, 2 outline, 3 main with up to six lights (the
// vertex shader of the six-light pair, chosen when more than three lights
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
// The ordinary main pass (LIT 1) lights each vertex as the fixed-function
// path does, from the 3D state's vertex registers: the light blocks c14 +
// 7i of lights 0-3, switched by b4 + 3i (b5 + 3i a point or spot light, b6
// + 3i a spot light). It hands on what each material combines: the
// standard colour and highlight as Direct3D lights a vertex (range,
// falloff, highlight only where the light reaches the front), and the
// toon materials' vertex colours and toon coordinates as the software
// toon lighting writes them (bytes truncated as it truncates them); for a
// normal map or a shadow read, the way to lights 0-2 with their
// attenuation, which the pixel shader lights per pixel by the lights'
// colours, and light 3's share worked out here per vertex (its colours
// have no pixel registers: c18-c20 hold the shadow maps' parameters).
// ff_lit.x says how the pass is lit: 0 unlit, 1 per vertex here, 2 per
// pixel (the six-light pass: the pixel shader lights every light from its
// own light blocks). An unlit pass's colour is the material's (or the
// vertex's); with SPECULAR 1 its highlight is the specular colour.
//
// Normals are turned as the fixed-function path turns them, so that a
// frame with a scale of its own per axis or a shear lights alike on every
// path: for Direct3D's lighting (the standard material) by the inverse
// transpose of the model-to-view matrix, which keeps them square to the
// surface; for the software toon lighting (the toon types) by the matrix
// itself. A skinned list's normals are blended by its bones first, as the
// fixed-function path skins them on the CPU.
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
// The view-space normal as Direct3D's lighting turns it and as the
// software toon lighting turns it.
out vec3 ff_viewNormal;
out vec3 ff_viewNormalRows;
#if TANGENT == 1
out vec3 ff_viewTangent;
out vec3 ff_viewBinormal;
#endif
// The view-space position (the eye is at the origin); ff_lit.x how the
// pass is lit (above), y the material's power.
out vec3 ff_viewPosition;
flat out vec2 ff_lit;
// Lit per vertex: toon type 1's colour and type 2's colour and highlight,
// the toon coordinates (type 1's diffuse and highlight ramps, type 2's
// intensity) and the sphere map's.
out vec3 ff_toon1Diffuse;
out vec3 ff_toon2Diffuse;
out vec3 ff_toon2Specular;
out vec3 ff_toonSets;
out vec2 ff_sphereSet;
// For per-pixel lighting of lights 0-2 in the pixel shader: the way to
// each with its attenuation in w, and which of them are on.
out vec4 ff_towards0;
out vec4 ff_towards1;
out vec4 ff_towards2;
flat out vec3 ff_lightsOn;
// Light 3's share where the pixel shader lights lights 0-2 per pixel:
// incidence and highlight by each normal (Direct3D's in x, y, the toon
// lighting's in z, w), each x the light's attenuation in ff_light3Strength,
// and its colours (0 while it is off).
out vec4 ff_light3Share;
out float ff_light3Strength;
flat out vec3 ff_light3Diffuse;
flat out vec3 ff_light3Specular;
flat out vec3 ff_light3Ambient;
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

// The 3 x 3 parts of the view matrix and of the world rows, each taking
// a column vector (the registers c6-c8 and c94-c96 are their rows).
mat3 ViewLinear() { return transpose(mat3(vs_c[6].xyz, vs_c[7].xyz, vs_c[8].xyz)); }
mat3 WorldLinear() { return transpose(mat3(vs_c[94].xyz, vs_c[95].xyz, vs_c[96].xyz)); }

// n through the inverse transpose of m, up to a positive scale: m's
// cofactors, signed by its determinant. A flat (singular) matrix gives no
// division by zero.
vec3 NormalThrough(mat3 m, vec3 n) {
  mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  return (dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0) * (cofactors * n);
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

float Largest(vec3 v) { return max(v.r, max(v.g, v.b)); }

// The colour brought to full brightness; white for black or grey.
vec3 FullBrightness(vec3 v) {
  float m = Largest(v);
  float s = min(v.r, min(v.g, v.b));
  return v.r + v.g + v.b < 1e-5 || m - s < 1e-5 ? vec3(1.0) : v / m;
}

// A colour in 0-1 as the bytes the software lighting keeps, and bytes
// worked out from them back in 0-1, truncated below `top` as it
// truncates them.
vec3 Bytes(vec3 v) { return floor(clamp(v, 0.0, 1.0) * 255.0 + 1e-3); }
vec3 FromBytes(vec3 bytes, float top) { return floor(clamp(bytes, 0.0, top)) / 255.0; }

// d raised to the power as the software lighting raises it: a negative d
// to a whole power keeps its sign's rule, one with no real power (a
// fractional one) lights nothing, and so does a negative result.
float Power(float d, float power) {
  if (d >= 0.0) return pow(d, power);
  if (fract(power) != 0.0 || mod(power, 2.0) != 0.0) return 0.0;
  return pow(-d, power);
}

// The sums one vertex's lights give, both ways the fixed-function path
// lights: Direct3D's lighting (standard materials) and the software toon
// lighting.
struct VertexLight {
  vec3 ambient, diffuse, specular;      // Direct3D: shares before the material
  vec3 lit, colour, highlight;          // toon: diffuse x incidence, colour sum, highlight
  vec3 diffuseTotal, ambientTotal;      // toon type 2: unweighted
  float intensity;
};

// Light i of the vertex registers at view-space point p with unit normals
// n (Direct3D's) and toonN (the toon lighting's); toEye the unit way to
// the eye. `towards` gets the unit way to the light and Direct3D's
// attenuation.
void AddLight(int i, vec3 p, vec3 n, vec3 toonN, vec3 toEye, inout VertexLight s, out vec4 towards) {
  int b = 14 + 7 * i;
  vec3 l;
  float device = 1.0, software = 1.0;
  vec3 direction = vs_c[b + 1].xyz;
  float t;
  if (vs_b[5 + 3 * i]) {
    vec3 offset = vs_c[b].xyz - p;
    float distanceSquared = dot(offset, offset);
    float d = sqrt(distanceSquared);
    l = d > 0.0 ? offset / d : vec3(0.0, 0.0, -1.0);
    float attenuation = 1.0 / (vs_c[b + 5].z + vs_c[b + 5].w * d + vs_c[b + 6].x * distanceSquared);
    device = distanceSquared <= vs_c[b + 5].x ? attenuation : 0.0;
    software = attenuation;
    if (vs_b[6 + 3 * i]) {
      // Direct3D fades from the inner to the outer cone by the falloff;
      // the software lighting fades linearly, its cone's cosine against
      // the direction as given.
      float rho = dot(-l, normalize(direction));
      float band = clamp((rho - vs_c[b + 6].y) * vs_c[b + 6].z, 0.0, 1.0);
      device *= rho <= vs_c[b + 6].y ? 0.0 : band >= 1.0 ? 1.0 : pow(band, vs_c[b + 5].y);
      software *= clamp((dot(-l, direction) - vs_c[b + 6].y) * vs_c[b + 6].z, 0.0, 1.0);
    }
    t = max(dot(l, toonN), 0.0);
  } else {
    l = -normalize(direction);
    // The software lighting takes the direction as given.
    t = max(-dot(direction, toonN), 0.0);
  }
  towards = vec4(l, device);
  vec3 diffuse = vs_c[b + 2].rgb, specular = vs_c[b + 3].rgb, ambient = vs_c[b + 4].rgb;
  float lambert = max(dot(n, l), 0.0);
  s.ambient += ambient * device;
  s.diffuse += diffuse * lambert * device;
  if (lambert > 0.0) s.specular += specular * pow(max(dot(n, normalize(toEye + l)), 0.0), vs_c[13].x) * device;
  s.lit += diffuse * t * software;
  s.colour += (diffuse * t + ambient) * software;
  s.diffuseTotal += diffuse;
  s.ambientTotal += ambient;
  s.intensity += t * software;
  vec3 away = vs_b[5 + 3 * i] ? -l : direction;
  s.highlight += specular * Power(dot(normalize(toEye - away), toonN), vs_c[13].x) * software;
}

// Light 3's share, worked out at this vertex as the pixel shader works out
// the shares of the lights it lights per pixel.
void ShareLight3(vec4 towards, vec3 n, vec3 toonN, vec3 toEye) {
  vec3 h = normalize(toEye + towards.xyz);
  float power = vs_c[13].x;
  ff_light3Share = towards.w * vec4(max(dot(n, towards.xyz), 0.0), pow(max(dot(h, n), 0.0), power),
                                    max(dot(toonN, towards.xyz), 0.0), pow(max(dot(h, toonN), 0.0), power));
  ff_light3Strength = towards.w;
  ff_light3Diffuse = vs_c[37].rgb;
  ff_light3Specular = vs_c[38].rgb;
  ff_light3Ambient = vs_c[39].rgb;
}

void main() {
  vec3 position = POSITION0;
#if PASS == 2
  position += NORMAL0 * vs_c[42].x;
#endif
  vec3 world = Blend(vec4(position, 1.0));
  vec4 view = Times(vec4(world, 1.0), 6);
  gl_Position = Times(view, 2);
#if SKIN == 0
  mat3 toView = ViewLinear() * WorldLinear();
  vec3 normal = NORMAL0;
#else
  mat3 toView = ViewLinear();
  vec3 normal = Blend(vec4(NORMAL0, 0.0));
#endif
  vec3 n = normalize(NormalThrough(toView, normal));
  vec3 toonN = normalize(toView * normal);
  ff_viewNormal = n;
  ff_viewNormalRows = toonN;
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
#if SPECULAR == 1
  ff_specular = vec4(baseSpecular.rgb, 0.0);
#else
  ff_specular = vec4(0.0);
#endif
  ff_toon1Diffuse = ff_toon2Diffuse = ff_toon2Specular = ff_toonSets = vec3(0.0);
  // The software lighting places the sphere map by the vertex's normal,
  // lit or not.
  ff_sphereSet = vec2(0.5 + 0.5 * toonN.x, 0.5 - 0.5 * toonN.y);
  ff_towards0 = ff_towards1 = ff_towards2 = vec4(0.0);
  ff_lightsOn = vec3(0.0);
  ff_light3Share = vec4(0.0);
  ff_light3Strength = 0.0;
  ff_light3Diffuse = ff_light3Specular = ff_light3Ambient = vec3(0.0);
#if LIT == 1 && PASS == 0
  VertexLight sums = VertexLight(vec3(0.0), vec3(0.0), vec3(0.0), vec3(0.0), vec3(0.0), vec3(0.0), vec3(0.0),
                                 vec3(0.0), 0.0);
  vec4 towards[4] = vec4[4](vec4(0.0), vec4(0.0), vec4(0.0), vec4(0.0));
  vec3 toEye = normalize(-view.xyz);
  for (int i = 0; i < 4; ++i)
    if (vs_b[4 + 3 * i]) AddLight(i, view.xyz, n, toonN, toEye, sums, towards[i]);
  if (vs_b[13]) ShareLight3(towards[3], n, toonN, toEye);
  // c1: the global ambient x material ambient + emissive.
  ff_diffuse = vec4(clamp(vs_c[1].rgb + sums.ambient + base.rgb * sums.diffuse, 0.0, 1.0), base.a);
#if SPECULAR == 1
  ff_specular = vec4(clamp(baseSpecular.rgb * sums.specular, 0.0, 1.0), 0.0);
#endif
  vec3 diffuseBytes = Bytes(base.rgb), specularBytes = Bytes(baseSpecular.rgb);
  ff_toon1Diffuse = FromBytes(diffuseBytes * FullBrightness(sums.lit), 255.0);
  ff_toon2Diffuse = FromBytes(diffuseBytes * sums.diffuseTotal + 255.0 * (sums.ambientTotal + vs_c[1].rgb), 254.9999);
  ff_toon2Specular = FromBytes(specularBytes * sums.highlight, 254.9999);
  ff_toonSets = vec3(Largest(sums.colour + vs_c[1].rgb), Largest(sums.highlight), sums.intensity);
  ff_towards0 = towards[0];
  ff_towards1 = towards[1];
  ff_towards2 = towards[2];
  ff_lightsOn = vec3(vs_b[4] ? 1.0 : 0.0, vs_b[7] ? 1.0 : 0.0, vs_b[10] ? 1.0 : 0.0);
#endif
#if TANGENT == 1
  ff_viewTangent = Times(vec4(Blend(vec4(TANGENT0, 0.0)), 0.0), 6).xyz;
  ff_viewBinormal = Times(vec4(Blend(vec4(BINORMAL0, 0.0)), 0.0), 6).xyz;
#endif
  ff_viewPosition = view.xyz;
#if PASS == 3
  ff_lit = vec2(2.0, vs_c[13].x);
#else
  ff_lit = vec2(float(LIT), vs_c[13].x);
#endif
}
