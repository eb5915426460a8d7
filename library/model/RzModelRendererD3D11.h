#pragma once
// The Direct3D 11 model renderer's shared state.

#include <cstddef>

namespace RuZiv {

struct ModelD3D11WorkBuffer {
  // The work buffer the renderer shares between its draws.
  void* data;
  std::size_t size;
};
extern ModelD3D11WorkBuffer g_ModelD3D11WorkBuffer;

}  // namespace RuZiv
