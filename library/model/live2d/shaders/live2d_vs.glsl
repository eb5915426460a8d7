#version 330 core
// A Live2D mesh vertex: position and texture coordinate, through the
// model's projection; a masked mesh also carries its place in the clipping
// mask.
in vec2 POSITION0;
in vec2 TEXCOORD0;
out vec2 coordinate;
#ifdef MASKED
out vec4 clipPosition;
#endif

layout(std140) uniform vs_cb0 {
  mat4 projection;
  mat4 clipMatrix;
};

void main() {
  coordinate = vec2(TEXCOORD0.x, 1.0 - TEXCOORD0.y);
  gl_Position = projection * vec4(POSITION0, 0.0, 1.0);
#ifdef MASKED
  clipPosition = clipMatrix * vec4(POSITION0, 0.0, 1.0);
#endif
}
