#pragma once
// Direct3D 9 applies the alpha test to whatever colour reaches the output
// merger, also to a pixel shader's. OpenGL has no alpha test: a pixel
// shader's code is wrapped so that its own main runs first and the test
// follows, driven by one uniform the draw sets from the render states.

#include <string>

#include "platform/directx/d3d9/d3d9.h"

namespace d3d9 {

// The uniform: x the comparison (a D3DCMP_ value, 0 for no test), y the
// reference byte.
inline constexpr const char* kAlphaTestUniform = "device_alpha_test";

// The pixel shader's text with the test after it. Code that writes no
// SV_Target0 has nothing to test and comes back as it was.
std::string PixelShaderWithAlphaTest(const char* source);

// The uniform's value from the render states: (0, 0) when the test is off.
void AlphaTestUniformValue(const DWORD* renderStates, float value[2]);

}  // namespace d3d9
