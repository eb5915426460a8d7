/*
 * Holds the shared shader handles at -1 from static initialisation on; the reset only overwrites
 * the entries and deletes no shader, so any deletion is separate work.
 */
#include "library/graphics/filter/RzImageFilterShaderHandles.h"

#include <cstring>

namespace RuZiv {

namespace {

constexpr std::array<ObjectHandle, kImageFilterShaderCount> NoShaders() {
  std::array<ObjectHandle, kImageFilterShaderCount> handles{};
  handles.fill(-1);
  return handles;
}

}  // namespace

std::array<ObjectHandle, kImageFilterShaderCount> g_ImageFilterShaderHandles = NoShaders();

int ImageFilter_ResetShaderHandles() {
  std::memset(g_ImageFilterShaderHandles.data(), 0xFF, sizeof(g_ImageFilterShaderHandles));
  return 0;
}

}  // namespace RuZiv
