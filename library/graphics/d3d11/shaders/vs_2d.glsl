#version 330 core
// The standard vertex shaders of 2D drawing. Positions are pixels of the
// render target (x, y, z and an rhw that is always 1); while 2D drawing
// runs, the projection of the base constant buffer is the draw area's
// pixel-to-device matrix, so the position only goes through it.
//   FORM 0  colour only
//   FORM 1  colour and the drawn texture's coordinate (TEXCOORD0)
//   FORM 2  colour, a second colour, the blend texture's coordinate
//           (TEXCOORD0) and the drawn texture's (TEXCOORD1)
in vec4 POSITION0;
in vec4 COLOR0;
#if FORM >= 1
in vec2 TEXCOORD0;
#endif
#if FORM == 2
in vec4 COLOR1;
in vec2 TEXCOORD1;
#endif

#include "base_constants.glsl"

out vec4 v_diffuse;
out vec4 v_specular;
out vec2 v_drawUV;
out vec2 v_blendUV;

void main() {
  vec4 p = vec4(POSITION0.xyz, 1.0);
  gl_Position = vec4(dot(p, base.projection[0]), dot(p, base.projection[1]), dot(p, base.projection[2]),
                     dot(p, base.projection[3]));
  v_diffuse = COLOR0;
  v_specular = vec4(0.0);
  v_drawUV = vec2(0.0);
  v_blendUV = vec2(0.0);
#if FORM == 1
  v_drawUV = TEXCOORD0;
#elif FORM == 2
  v_specular = COLOR1;
  v_blendUV = TEXCOORD0;
  v_drawUV = TEXCOORD1;
#endif
}
