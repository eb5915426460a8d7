#include "platform/directx/d3d9/d3d9_shader_alpha_test.h"

#include <cstring>

#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace d3d9 {

namespace {

// The shader's own main is renamed by the preprocessor; the wrapper's
// main, after #undef, calls it and then tests the alpha as a byte, as
// the fixed-function pipeline does.
constexpr const char kWrapper[] =
    "\n#undef main\n"
    "uniform vec2 device_alpha_test;\n"
    "void main() {\n"
    "  device_pixel_main();\n"
    "  int func = int(device_alpha_test.x + 0.5);\n"
    "  if (func != 0) {\n"
    "    float alpha = floor(clamp(SV_Target0.a, 0.0, 1.0) * 255.0 + 0.5);\n"
    "    float reference = device_alpha_test.y;\n"
    "    bool pass = func == 1 ? false\n"
    "              : func == 2 ? alpha < reference\n"
    "              : func == 3 ? alpha == reference\n"
    "              : func == 4 ? alpha <= reference\n"
    "              : func == 5 ? alpha > reference\n"
    "              : func == 6 ? alpha != reference\n"
    "              : func == 7 ? alpha >= reference\n"
    "              : true;\n"
    "    if (!pass) discard;\n"
    "  }\n"
    "}\n";

}  // namespace

std::string PixelShaderWithAlphaTest(const char* source) {
  std::string text = source;
  if (text.find("SV_Target0") == std::string::npos) return text;
  // The rename must come after #version, which has to stay the first line.
  std::size_t at = 0;
  if (text.compare(0, 8, "#version") == 0) {
    const std::size_t end = text.find('\n');
    at = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) text.push_back('\n');
  }
  text.insert(at, "#define main device_pixel_main\n");
  text += kWrapper;
  return text;
}

void AlphaTestUniformValue(const DWORD* renderStates, float value[2]) {
  const DWORD func = renderStates[D3DRS_ALPHAFUNC];
  const bool on = renderStates[D3DRS_ALPHATESTENABLE] != 0 && func >= D3DCMP_NEVER && func < D3DCMP_ALWAYS;
  value[0] = on ? static_cast<float>(func) : 0.0f;
  value[1] = on ? static_cast<float>(renderStates[D3DRS_ALPHAREF] & 0xFF) : 0.0f;
}

}  // namespace d3d9
