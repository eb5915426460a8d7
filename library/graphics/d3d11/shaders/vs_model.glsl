#version 330 core
// The model renderer's vertex shaders: the position through the world
// matrix (or, with SKINNING 1 or 2, blended by up to eight bone matrices,
// which place it in the world themselves), then the view and projection
// matrices; colours and the two coordinates passed on. TANGENT 1 adds the
// tangent-space inputs.
//
// Without FAMILY: the first vertex shader of each vertex form (TANGENT and
// SKINNING given). With FAMILY, VARIANT is the index within the family and
// holds the tangent frame t and skin class vc:
//   1 lit, first pair     f + 4 (t + 2 (vc + 3 sh))
//   2 lit, second pair    keyB + 20 (f + 4 (t + 2 (vc + 3 sh)))
//   3 unlit               f + 4 (t + 2 vc)
//   4 shadow map          t + 2 vc
//   5 outline             f + 4 (t + 2 vc)
//   6 outline, shadow map t + 2 vc
// The outline families push every vertex out along its normal by the
// model scalar (the outline width). The lit families hand the view-space
// position, normal and (TANGENT 1) tangent frame on: the pixel shaders
// light each pixel. The normal goes on turned both ways the other back
// end's fixed-function path turns it, so that a frame with a scale of its
// own per axis or a shear lights alike on both: by the inverse transpose
// of the model-to-view matrix, as Direct3D's lighting turns it for the
// standard material, and by that matrix itself, as the software toon
// lighting turns it for the toon types (a skinned list's normal blended by
// its bones first). The first coordinates go through the texture
// transform (its two columns in vertex slot 2, after the shadow-map
// matrices); the second set is handed on as it is. The fog kind f (0
// none, 1 exponential, 2 squared exponential, 3 linear by the view depth)
// gives the factor the pixel shaders mix the fog colour in by (1 keeps the
// colour); the families without f hand on 1. With shadow maps in use (sh
// 1) the lit families hand on where the vertex falls in each of the three
// maps: the world position through the map's matrix (four rows a map).
#ifdef FAMILY
#if FAMILY == 1 || FAMILY == 3 || FAMILY == 5
#define FOG (VARIANT % 4)
#define TANGENT ((VARIANT / 4) % 2)
#define SKINNING ((VARIANT / 8) % 3)
#if FAMILY == 1
#define SHADOW (VARIANT / 24)
#endif
#elif FAMILY == 2
#define FOG ((VARIANT / 20) % 4)
#define TANGENT ((VARIANT / 80) % 2)
#define SKINNING ((VARIANT / 160) % 3)
#define SHADOW (VARIANT / 480)
#else
#define TANGENT (VARIANT % 2)
#define SKINNING (VARIANT / 2)
#endif
#define OUTLINE (FAMILY == 5 || FAMILY == 6)
#define LIT (FAMILY == 1 || FAMILY == 2)
#else
#define OUTLINE 0
#define LIT 0
#endif
#ifndef FOG
#define FOG 0
#endif
#ifndef SHADOW
#define SHADOW 0
#endif
in vec3 POSITION0;
in vec3 NORMAL0;
in vec4 COLOR0;
in vec4 COLOR1;
in vec4 TEXCOORD0;
in vec4 TEXCOORD1;
#if TANGENT
in vec3 TANGENT0;
in vec3 BINORMAL0;
#endif
#if SKINNING >= 1
in uvec4 BLENDINDICES0;
in vec4 BLENDWEIGHT0;
#endif
#if SKINNING >= 2
in uvec4 BLENDINDICES1;
in vec4 BLENDWEIGHT1;
#endif

#include "base_constants.glsl"

#define COMMON_BLOCK vs_cb0
#include "common_constants.glsl"
#include "fog.glsl"

// The shadow-map matrices (each map's four rows take a world position to
// the map's clip space) and the texture transform's first two columns.
layout(std140) uniform vs_cb2 {
  vec4 shadowMatrices[12];
  vec4 textureTransform[2];
} coordinates;

#if SKINNING >= 1
// Bone matrices of three rows each; they place the vertex in the world.
layout(std140) uniform vs_cb3 {
  vec4 bones[162];
} model;

// A vertex carries each bone as the first of its three rows (the bone's
// number times 3).
vec3 ByBone(vec4 p, uint row) {
  int at = int(row);
  return vec3(dot(p, model.bones[at]), dot(p, model.bones[at + 1]), dot(p, model.bones[at + 2]));
}
#endif

out vec4 v_diffuse;
out vec4 v_specular;
out vec2 v_drawUV;
out vec2 v_blendUV;
out float v_fog;
#if LIT
out vec3 v_viewPosition;
out vec3 v_viewNormal;
out vec3 v_viewNormalRows;
#if TANGENT
out vec3 v_viewTangent;
out vec3 v_viewBinormal;
#endif
#if SHADOW
out vec4 v_shadow0;
out vec4 v_shadow1;
out vec4 v_shadow2;
#endif
#endif

#if LIT && SHADOW
vec4 InShadowMap(vec4 world, int map) {
  int first = 4 * map;
  return vec4(dot(world, coordinates.shadowMatrices[first]), dot(world, coordinates.shadowMatrices[first + 1]),
              dot(world, coordinates.shadowMatrices[first + 2]), dot(world, coordinates.shadowMatrices[first + 3]));
}
#endif

vec3 ByRows(vec4 v, vec4 rows[3]) { return vec3(dot(v, rows[0]), dot(v, rows[1]), dot(v, rows[2])); }

// The 3 x 3 part of rows (the view's or the world's), taking a column
// vector.
mat3 Linear(vec4 rows[3]) { return transpose(mat3(rows[0].xyz, rows[1].xyz, rows[2].xyz)); }

// n through the inverse transpose of m, up to a positive scale: m's
// cofactors, signed by its determinant. A flat (singular) matrix gives no
// division by zero.
vec3 NormalThrough(mat3 m, vec3 n) {
  mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  return (dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0) * (cofactors * n);
}

// A point (w 1) or a direction (w 0) of the model into the world: by the
// world rows, or blended by the vertex's bones.
vec3 ToWorld(vec4 v) {
#if SKINNING >= 1
  vec3 blended = vec3(0.0);
  for (int i = 0; i < 4; ++i) blended += ByBone(v, BLENDINDICES0[i]) * BLENDWEIGHT0[i];
#if SKINNING >= 2
  for (int i = 0; i < 4; ++i) blended += ByBone(v, BLENDINDICES1[i]) * BLENDWEIGHT1[i];
#endif
  return blended;
#else
  return ByRows(v, base.world);
#endif
}

void main() {
  vec4 p = vec4(POSITION0, 1.0);
#if OUTLINE
  p.xyz += NORMAL0 * base.modelScalar.x;
#endif
  vec4 inWorld = vec4(ToWorld(p), 1.0);
  vec4 inView = vec4(dot(inWorld, base.view[0]), dot(inWorld, base.view[1]), dot(inWorld, base.view[2]), 1.0);
  gl_Position = vec4(dot(inView, base.projection[0]), dot(inView, base.projection[1]),
                     dot(inView, base.projection[2]), dot(inView, base.projection[3]));
  // The vertex colours count only while their switches are on.
  v_diffuse = base.switches.x > 0.5 ? COLOR0 : vec4(1.0);
#if LIT
  // The colour the lights' specular sum scales: the vertex's or the
  // material's, none while specular is off.
  v_specular = base.switches.z != 0.0 ? (base.switches.y > 0.5 ? COLOR1 : shared.materialSpecular) : vec4(0.0);
  v_viewPosition = inView.xyz;
#if SKINNING >= 1
  mat3 toView = Linear(base.view);
  vec3 normal = ToWorld(vec4(NORMAL0, 0.0));
#else
  mat3 toView = Linear(base.view) * Linear(base.world);
  vec3 normal = NORMAL0;
#endif
  v_viewNormal = NormalThrough(toView, normal);
  v_viewNormalRows = toView * normal;
#if TANGENT
  v_viewTangent = ByRows(vec4(ToWorld(vec4(TANGENT0, 0.0)), 0.0), base.view);
  v_viewBinormal = ByRows(vec4(ToWorld(vec4(BINORMAL0, 0.0)), 0.0), base.view);
#endif
#if SHADOW
  v_shadow0 = InShadowMap(inWorld, 0);
  v_shadow1 = InShadowMap(inWorld, 1);
  v_shadow2 = InShadowMap(inWorld, 2);
#endif
#else
  v_specular = base.switches.y > 0.5 ? COLOR1 : vec4(0.0);
#endif
  vec4 uv = vec4(TEXCOORD0.xy, 0.0, 1.0);
  v_drawUV = vec2(dot(uv, coordinates.textureTransform[0]), dot(uv, coordinates.textureTransform[1]));
  v_blendUV = TEXCOORD1.xy;
  v_fog = FogFactor(FOG, inView.z);
}
