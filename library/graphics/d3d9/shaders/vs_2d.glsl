#version 330 core
// The standard 2D vertex shader: screen positions in pixels (integer
// centres) with rhw, a diffuse colour and two coordinate sets, handed on
// under the names the standard pixel shaders read. Float constant 1 holds
// 2 / width and 2 / height of the target.
in vec4 POSITION0;
in vec4 COLOR0;
in vec2 TEXCOORD0;
in vec2 TEXCOORD1;
uniform vec4 vs_c[256];
out vec4 ff_diffuse;
out vec4 ff_tex0;
out vec4 ff_tex1;

void main() {
  float w = POSITION0.w != 0.0 ? 1.0 / POSITION0.w : 1.0;
  vec2 ndc = vec2(POSITION0.x * vs_c[1].x - 1.0, 1.0 - POSITION0.y * vs_c[1].y);
  gl_Position = vec4(ndc * w, POSITION0.z * w, w);
  ff_diffuse = COLOR0;
  ff_tex0 = vec4(TEXCOORD0, 0.0, 1.0);
  ff_tex1 = vec4(TEXCOORD1, 0.0, 1.0);
}
