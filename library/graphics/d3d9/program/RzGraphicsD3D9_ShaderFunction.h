#pragma once
// Shader code as the device takes it. Code comes with its size, but the
// device reads it up to its end mark, a zero byte: it is handed over as a
// copy that carries the mark right after its last byte, so that the device
// reads neither past the code nor into what follows it.

#include <cstddef>
#include <string>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

class D3D9ShaderFunction {
 public:
  D3D9ShaderFunction(const void* code, std::size_t size)
      : bytes_(code != nullptr ? static_cast<const char*>(code) : "", code != nullptr ? size : 0) {
    bytes_.push_back('\0');
  }
  const d3d9::DWORD* get() const { return reinterpret_cast<const d3d9::DWORD*>(bytes_.data()); }

 private:
  std::string bytes_;
};

}  // namespace RuZiv
