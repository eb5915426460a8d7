#version 330 core
// The vertex shaders of 3D drawing by variant (the 3D package). Vertices of
// input layout 5 (position, normal, two colours, two coordinates). Lighting
// is worked per vertex in view space as fixed-function drawing does it;
// fog is a per-vertex factor the pixel shader mixes the fog colour in by.
//   LIGHTING 0 or 1
//   COMBO    with lighting: the number of the three light kinds in the
//            three-light map (non-increasing sequences of 0 none, 1 point,
//            2 spot, 3 directional, first kind outermost)
//   FOG      0 none, 1 exponential, 2 squared exponential, 3 linear
in vec3 POSITION0;
in vec3 NORMAL0;
in vec4 COLOR0;
in vec4 COLOR1;
in vec2 TEXCOORD0;
in vec2 TEXCOORD1;

layout(std140) uniform vs_cb1 {
  vec4 viewportMatrix[4];
  vec4 projection[4];
  vec4 view[3];
  vec4 world[3];
  vec4 modelScalar;
  // Vertex diffuse use, vertex specular use, specular switch.
  vec4 switches;
} base;

// One light is seven rows: kind; position and range squared; direction
// and falloff; diffuse and the outer cone's half-angle cosine; specular
// and the spot factor; ambient (times the material's); attenuation.
layout(std140) uniform vs_cb0 {
  ivec4 lightKind0;
  vec4 lightRows[41];
  vec4 materialDiffuse;
  vec4 materialSpecular;
  vec4 ambientTerm;
  vec4 materialPower;
  // end / (end - start), -1 / (end - start), density, e.
  vec4 fogParam;
  vec4 fogColour;
} shared;

out vec4 v_diffuse;
out vec4 v_specular;
out vec2 v_drawUV;
out vec2 v_blendUV;
out float v_fog;

#if LIGHTING
const int kCombos[60] = int[60](0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 2, 0, 0, 2, 1, 0, 2, 1, 1, 2, 2, 0, 2, 2, 1,
                                2, 2, 2, 3, 0, 0, 3, 1, 0, 3, 1, 1, 3, 2, 0, 3, 2, 1, 3, 2, 2, 3, 3, 0, 3, 3, 1,
                                3, 3, 2, 3, 3, 3);

vec4 Row(int light, int row) {
  // Row 0 of light 0 is the kind block declared on its own.
  return shared.lightRows[light * 7 + row - 1];
}

void AddLight(int light, int kind, vec3 p, vec3 n, inout vec3 diffuse, inout vec3 ambient, inout vec3 specular) {
  vec4 placement = Row(light, 1);
  vec4 pointing = Row(light, 2);
  vec4 diffuseRow = Row(light, 3);
  vec4 specularRow = Row(light, 4);
  vec3 toLight;
  float strength = 1.0;
  if (kind == 3) {
    toLight = -normalize(pointing.xyz);
  } else {
    vec3 offset = placement.xyz - p;
    float distanceSquared = dot(offset, offset);
    if (distanceSquared > placement.w) return;
    float d = sqrt(distanceSquared);
    toLight = offset / d;
    vec4 attenuation = Row(light, 6);
    strength = 1.0 / (attenuation.x + attenuation.y * d + attenuation.z * distanceSquared);
    if (kind == 2) {
      float rho = dot(-toLight, normalize(pointing.xyz));
      float cosHalfOuter = diffuseRow.w;
      float cone = clamp((rho - cosHalfOuter) * specularRow.w, 0.0, 1.0);
      strength *= rho <= cosHalfOuter ? 0.0 : pow(cone, pointing.w);
    }
  }
  ambient += strength * Row(light, 5).rgb;
  diffuse += strength * max(dot(n, toLight), 0.0) * diffuseRow.rgb;
  if (base.switches.z != 0.0) {
    vec3 halfway = normalize(toLight - normalize(p));
    specular += strength * pow(max(dot(n, halfway), 0.0), shared.materialPower.x) * specularRow.rgb;
  }
}
#endif

void main() {
  vec4 position = vec4(POSITION0, 1.0);
  vec4 inWorld = vec4(dot(position, base.world[0]), dot(position, base.world[1]), dot(position, base.world[2]), 1.0);
  vec3 inView = vec3(dot(inWorld, base.view[0]), dot(inWorld, base.view[1]), dot(inWorld, base.view[2]));
  vec4 p = vec4(inView, 1.0);
  gl_Position = vec4(dot(p, base.projection[0]), dot(p, base.projection[1]), dot(p, base.projection[2]),
                     dot(p, base.projection[3]));
  vec4 diffuseColour = base.switches.x != 0.0 ? COLOR0 : shared.materialDiffuse;
  vec4 specularColour = base.switches.y != 0.0 ? COLOR1 : shared.materialSpecular;
#if LIGHTING
  vec3 normalInWorld = vec3(dot(NORMAL0, base.world[0].xyz), dot(NORMAL0, base.world[1].xyz), dot(NORMAL0, base.world[2].xyz));
  vec3 n = normalize(vec3(dot(normalInWorld, base.view[0].xyz), dot(normalInWorld, base.view[1].xyz),
                          dot(normalInWorld, base.view[2].xyz)));
  vec3 diffuse = vec3(0.0);
  vec3 ambient = vec3(0.0);
  vec3 specular = vec3(0.0);
  for (int i = 0; i < 3; ++i) {
    int kind = kCombos[COMBO * 3 + i];
    if (kind != 0) AddLight(i, kind, inView, n, diffuse, ambient, specular);
  }
  v_diffuse = vec4(clamp(shared.ambientTerm.rgb + ambient + diffuse * diffuseColour.rgb, 0.0, 1.0), diffuseColour.a);
  v_specular = vec4(clamp(specular * specularColour.rgb, 0.0, 1.0), 0.0);
#else
  v_diffuse = diffuseColour;
  v_specular = vec4(0.0);
#endif
  if (base.switches.z == 0.0) v_specular = vec4(0.0);
  v_drawUV = TEXCOORD0;
  v_blendUV = TEXCOORD1;
  float depth = inView.z;
#if FOG == 1
  v_fog = pow(shared.fogParam.w, -depth * shared.fogParam.z);
#elif FOG == 2
  v_fog = pow(shared.fogParam.w, -(depth * shared.fogParam.z) * (depth * shared.fogParam.z));
#elif FOG == 3
  v_fog = shared.fogParam.x + depth * shared.fogParam.y;
#else
  v_fog = 1.0;
#endif
  v_fog = clamp(v_fog, 0.0, 1.0);
}
