#version 330 core
// A textured, coloured quad: layout 1 (position, colour, one coordinate).
in vec4 POSITION0;
in vec4 COLOR0;
in vec2 TEXCOORD0;
out vec4 colour;
out vec2 coordinate;

layout(std140) uniform vs_cb1 {
  mat4 viewport;
  mat4 projection;
};

void main() {
  colour = COLOR0;
  coordinate = TEXCOORD0;
  gl_Position = projection * (viewport * POSITION0);
}
