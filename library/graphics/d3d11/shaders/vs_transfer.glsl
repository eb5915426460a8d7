#version 330 core
// The transfer pass's vertex shaders: positions are already in clip space.
// With COORDINATES 8 the vertex carries eight texture coordinates (the
// image filters' taps), else two (the copied texture's and a second one's).
in vec2 POSITION0;
in vec2 TEXCOORD0;
in vec2 TEXCOORD1;
#if COORDINATES == 8
in vec2 TEXCOORD2;
in vec2 TEXCOORD3;
in vec2 TEXCOORD4;
in vec2 TEXCOORD5;
in vec2 TEXCOORD6;
in vec2 TEXCOORD7;
#endif

out vec2 v_drawUV;
out vec2 v_blendUV;
out vec2 v_coords[8];

void main() {
  gl_Position = vec4(POSITION0, 0.0, 1.0);
  v_drawUV = TEXCOORD0;
  v_blendUV = TEXCOORD1;
  v_coords[0] = TEXCOORD0;
  v_coords[1] = TEXCOORD1;
#if COORDINATES == 8
  v_coords[2] = TEXCOORD2;
  v_coords[3] = TEXCOORD3;
  v_coords[4] = TEXCOORD4;
  v_coords[5] = TEXCOORD5;
  v_coords[6] = TEXCOORD6;
  v_coords[7] = TEXCOORD7;
#else
  for (int i = 2; i < 8; ++i) v_coords[i] = TEXCOORD0;
#endif
}
