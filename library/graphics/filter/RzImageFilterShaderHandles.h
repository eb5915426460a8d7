#pragma once
// The image filters' device shaders: one handle per shader, negative while
// the shader does not exist, so a filter makes it on its next use. When a
// back end puts its device into the default state it forgets them all.

#include <array>

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

inline constexpr int kImageFilterShaderCount = 638;
extern std::array<ObjectHandle, kImageFilterShaderCount> g_ImageFilterShaderHandles;

// Every handle to -1 (every byte 0xFF). 0.
int ImageFilter_ResetShaderHandles();

}  // namespace RuZiv
