#pragma once
// The GLSL the Direct3D 11 tests and the quad benchmark draw with: vertices
// with a position in pixels of the target (vs_cb0.screen holds its size),
// a texture coordinate and a colour; a pixel shader that passes the colour
// on and one that multiplies it with texture slot 0.

namespace d3d11_test {

inline constexpr char kVertexShader[] = R"(#version 330 core
layout(std140) uniform vs_cb0 { vec4 screen; };
in vec3 POSITION0;
in vec2 TEXCOORD0;
in vec4 COLOR0;
out vec2 uv;
out vec4 colour;
void main() {
  gl_Position = vec4(POSITION0.x / screen.x * 2.0 - 1.0, 1.0 - POSITION0.y / screen.y * 2.0, POSITION0.z, 1.0);
  uv = TEXCOORD0;
  colour = COLOR0;
}
)";

inline constexpr char kPlainShader[] = R"(#version 330 core
in vec2 uv;
in vec4 colour;
out vec4 SV_Target0;
void main() { SV_Target0 = colour; }
)";

inline constexpr char kTexturedShader[] = R"(#version 330 core
uniform sampler2D t0;
in vec2 uv;
in vec4 colour;
out vec4 SV_Target0;
void main() { SV_Target0 = texture(t0, uv) * colour; }
)";

}  // namespace d3d11_test
