#version 330 core
// The vertex shaders of 3D drawing by variant (the 3D package). Vertices of
// input layout 5 (position, normal, two colours, two coordinates); fog is a
// per-vertex factor the pixel shader mixes the fog colour in by.
//   LIGHTING 0 unlit; 1 lit here per vertex by the three-light combination
//            COMBO; 2 lit per pixel (the six-light pixel shaders): the
//            view-space position and normal and the colour sources are
//            handed on
//   FOG      0 none, 1 exponential, 2 squared exponential, 3 linear
in vec3 POSITION0;
in vec3 NORMAL0;
in vec4 COLOR0;
in vec4 COLOR1;
in vec2 TEXCOORD0;
in vec2 TEXCOORD1;

#include "base_constants.glsl"

#define COMMON_BLOCK vs_cb0
#include "common_constants.glsl"

#include "lighting.glsl"
#include "fog.glsl"

out vec4 v_diffuse;
out vec4 v_specular;
out vec2 v_drawUV;
out vec2 v_blendUV;
out float v_fog;
#if LIGHTING == 2
out vec3 v_viewPosition;
out vec3 v_viewNormal;
#endif

vec3 ByRows(vec3 v, vec4 rows[3], float w) {
  vec4 p = vec4(v, w);
  return vec3(dot(p, rows[0]), dot(p, rows[1]), dot(p, rows[2]));
}

void main() {
  vec3 inView = ByRows(ByRows(POSITION0, base.world, 1.0), base.view, 1.0);
  vec4 p = vec4(inView, 1.0);
  gl_Position = vec4(dot(p, base.projection[0]), dot(p, base.projection[1]), dot(p, base.projection[2]),
                     dot(p, base.projection[3]));
  vec4 diffuseColour = base.switches.x != 0.0 ? COLOR0 : shared.materialDiffuse;
  vec4 specularColour = base.switches.y != 0.0 ? COLOR1 : shared.materialSpecular;
  bool specular = base.switches.z != 0.0;
#if LIGHTING == 1
  vec3 n = normalize(ByRows(ByRows(NORMAL0, base.world, 0.0), base.view, 0.0));
  Lighting lit = Lighting(vec3(0.0), vec3(0.0), vec3(0.0));
  for (int i = 0; i < 3; ++i) {
    int kind = kThreeLightKinds[COMBO * 3 + i];
    if (kind != 0) AddLight(i, kind, inView, n, shared.materialPower.x, specular, lit);
  }
  v_diffuse = vec4(clamp(shared.ambientTerm.rgb + lit.ambient + lit.diffuse * diffuseColour.rgb, 0.0, 1.0),
                   diffuseColour.a);
  v_specular = vec4(clamp(lit.specular * specularColour.rgb, 0.0, 1.0), 0.0);
#else
  v_diffuse = diffuseColour;
  // Per pixel the specular colour is the source the lights' sum scales.
  v_specular = LIGHTING == 2 && specular ? specularColour : vec4(0.0);
#endif
#if LIGHTING == 2
  v_viewPosition = inView;
  v_viewNormal = ByRows(ByRows(NORMAL0, base.world, 0.0), base.view, 0.0);
#endif
  if (!specular) v_specular = vec4(0.0);
  v_drawUV = TEXCOORD0;
  v_blendUV = TEXCOORD1;
  v_fog = FogFactor(FOG, inView.z);
}
