// Fixed-function lighting of one point, in view space (the eye at the
// origin), shared by the 3D vertex shaders (per vertex, up to three lights)
// and the six-light pixel shaders (per pixel). The stage includes
// common_constants.glsl first: each light is seven rows of that common
// constant buffer (kind; position and range squared; direction and falloff;
// diffuse and the outer cone's half-angle cosine; specular and the spot
// factor; ambient times the material's; attenuation 0, 1, 2).
//
// The light kinds of a variant come from its combination number: every
// non-increasing sequence of kinds (0 none, 1 point, 2 spot, 3
// directional), numbered with the first kind outermost.
vec4 LightRow(int light, int row) { return shared.lightRows[light * 7 + row]; }

const int kThreeLightKinds[60] = int[60](
    0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 2, 0, 0, 2, 1, 0,
    2, 1, 1, 2, 2, 0, 2, 2, 1, 2, 2, 2, 3, 0, 0, 3, 1, 0,
    3, 1, 1, 3, 2, 0, 3, 2, 1, 3, 2, 2, 3, 3, 0, 3, 3, 1,
    3, 3, 2, 3, 3, 3);
const int kSixLightKinds[504] = int[504](
    0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0,
    1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0,
    2, 1, 0, 0, 0, 0, 2, 1, 1, 0, 0, 0, 2, 1, 1, 1, 0, 0, 2, 1, 1, 1, 1, 0,
    2, 1, 1, 1, 1, 1, 2, 2, 0, 0, 0, 0, 2, 2, 1, 0, 0, 0, 2, 2, 1, 1, 0, 0,
    2, 2, 1, 1, 1, 0, 2, 2, 1, 1, 1, 1, 2, 2, 2, 0, 0, 0, 2, 2, 2, 1, 0, 0,
    2, 2, 2, 1, 1, 0, 2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 0, 0, 2, 2, 2, 2, 1, 0,
    2, 2, 2, 2, 1, 1, 2, 2, 2, 2, 2, 0, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2,
    3, 0, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0, 3, 1, 1, 0, 0, 0, 3, 1, 1, 1, 0, 0,
    3, 1, 1, 1, 1, 0, 3, 1, 1, 1, 1, 1, 3, 2, 0, 0, 0, 0, 3, 2, 1, 0, 0, 0,
    3, 2, 1, 1, 0, 0, 3, 2, 1, 1, 1, 0, 3, 2, 1, 1, 1, 1, 3, 2, 2, 0, 0, 0,
    3, 2, 2, 1, 0, 0, 3, 2, 2, 1, 1, 0, 3, 2, 2, 1, 1, 1, 3, 2, 2, 2, 0, 0,
    3, 2, 2, 2, 1, 0, 3, 2, 2, 2, 1, 1, 3, 2, 2, 2, 2, 0, 3, 2, 2, 2, 2, 1,
    3, 2, 2, 2, 2, 2, 3, 3, 0, 0, 0, 0, 3, 3, 1, 0, 0, 0, 3, 3, 1, 1, 0, 0,
    3, 3, 1, 1, 1, 0, 3, 3, 1, 1, 1, 1, 3, 3, 2, 0, 0, 0, 3, 3, 2, 1, 0, 0,
    3, 3, 2, 1, 1, 0, 3, 3, 2, 1, 1, 1, 3, 3, 2, 2, 0, 0, 3, 3, 2, 2, 1, 0,
    3, 3, 2, 2, 1, 1, 3, 3, 2, 2, 2, 0, 3, 3, 2, 2, 2, 1, 3, 3, 2, 2, 2, 2,
    3, 3, 3, 0, 0, 0, 3, 3, 3, 1, 0, 0, 3, 3, 3, 1, 1, 0, 3, 3, 3, 1, 1, 1,
    3, 3, 3, 2, 0, 0, 3, 3, 3, 2, 1, 0, 3, 3, 3, 2, 1, 1, 3, 3, 3, 2, 2, 0,
    3, 3, 3, 2, 2, 1, 3, 3, 3, 2, 2, 2, 3, 3, 3, 3, 0, 0, 3, 3, 3, 3, 1, 0,
    3, 3, 3, 3, 1, 1, 3, 3, 3, 3, 2, 0, 3, 3, 3, 3, 2, 1, 3, 3, 3, 3, 2, 2,
    3, 3, 3, 3, 3, 0, 3, 3, 3, 3, 3, 1, 3, 3, 3, 3, 3, 2, 3, 3, 3, 3, 3, 3);

struct Lighting {
  vec3 diffuse;
  vec3 ambient;
  vec3 specular;
};

// Where one light comes from at view-space point p and how strongly it
// reaches it: point and spot lights end at their range (false beyond it)
// and weaken with distance, spot lights fade from the inner to the outer
// cone.
bool LightReach(int light, int kind, vec3 p, out vec3 toLight, out float strength) {
  vec4 placement = LightRow(light, 1);
  vec4 pointing = LightRow(light, 2);
  strength = 1.0;
  if (kind == 3) {
    toLight = -normalize(pointing.xyz);
    return true;
  }
  vec3 offset = placement.xyz - p;
  float distanceSquared = dot(offset, offset);
  toLight = vec3(0.0);
  if (distanceSquared > placement.w) return false;
  float d = sqrt(distanceSquared);
  toLight = offset / d;
  vec4 attenuation = LightRow(light, 6);
  strength = 1.0 / (attenuation.x + attenuation.y * d + attenuation.z * distanceSquared);
  if (kind == 2) {
    float rho = dot(-toLight, normalize(pointing.xyz));
    float cosHalfOuter = LightRow(light, 3).w;
    float cone = clamp((rho - cosHalfOuter) * LightRow(light, 4).w, 0.0, 1.0);
    strength *= rho <= cosHalfOuter ? 0.0 : pow(cone, pointing.w);
  }
  return true;
}

// Adds one light's share: diffuse by the angle to the normal, ambient, and
// specular by the half-way vector when asked for; `reaches` (0-1) scales
// the diffuse and specular shares, which a shadow takes off, not the
// ambient one.
void AddLightReaching(int light, int kind, vec3 p, vec3 n, float power, bool specular, float reaches,
                      inout Lighting lit) {
  vec3 toLight;
  float strength;
  if (!LightReach(light, kind, p, toLight, strength)) return;
  lit.ambient += strength * LightRow(light, 5).rgb;
  lit.diffuse += reaches * strength * max(dot(n, toLight), 0.0) * LightRow(light, 3).rgb;
  if (specular) {
    vec3 halfway = normalize(toLight - normalize(p));
    lit.specular += reaches * strength * pow(max(dot(n, halfway), 0.0), power) * LightRow(light, 4).rgb;
  }
}

void AddLight(int light, int kind, vec3 p, vec3 n, float power, bool specular, inout Lighting lit) {
  AddLightReaching(light, kind, p, n, power, specular, 1.0, lit);
}
