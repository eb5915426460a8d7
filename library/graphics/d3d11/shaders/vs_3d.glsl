#version 330 core
// The standard vertex shaders of simple 3D drawing (no lighting: the lit
// variants come from the 3D package). Positions go through the world and
// view matrices (three columns each) and the projection (four).
//   FORM 3  position and colour
//   FORM 4  position, colour and one coordinate
//   FORM 5  position, normal, two colours, two coordinates
//   FORM 6  FORM 5 with a second position, tangent and binormal
in vec3 POSITION0;
in vec4 COLOR0;
#if FORM >= 4
in vec2 TEXCOORD0;
#endif
#if FORM >= 5
in vec3 NORMAL0;
in vec4 COLOR1;
in vec2 TEXCOORD1;
#endif
#if FORM == 6
in vec4 POSITION1;
in vec3 TANGENT0;
in vec3 BINORMAL0;
#endif

#include "base_constants.glsl"

layout(std140) uniform vs_cb0 {
  vec4 lights[42];
  vec4 materialDiffuse;
  vec4 materialSpecular;
} lighting;

out vec4 v_diffuse;
out vec4 v_specular;
out vec2 v_drawUV;
out vec2 v_blendUV;

void main() {
  vec4 p = vec4(POSITION0, 1.0);
  vec4 inWorld = vec4(dot(p, base.world[0]), dot(p, base.world[1]), dot(p, base.world[2]), 1.0);
  vec4 inView = vec4(dot(inWorld, base.view[0]), dot(inWorld, base.view[1]), dot(inWorld, base.view[2]), 1.0);
  gl_Position = vec4(dot(inView, base.projection[0]), dot(inView, base.projection[1]),
                     dot(inView, base.projection[2]), dot(inView, base.projection[3]));
  v_diffuse = base.switches.x != 0.0 ? COLOR0 : lighting.materialDiffuse;
  v_specular = vec4(0.0);
  v_drawUV = vec2(0.0);
  v_blendUV = vec2(0.0);
#if FORM >= 4
  v_drawUV = TEXCOORD0;
#endif
#if FORM >= 5
  v_specular = base.switches.y != 0.0 ? COLOR1 : lighting.materialSpecular;
  v_blendUV = TEXCOORD1;
#endif
}
