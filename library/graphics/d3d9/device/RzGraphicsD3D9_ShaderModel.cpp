// The shader model the Direct3D 9 device offers, from the caps of the
// adapter the user chose.

#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

namespace {

// Shader versions carry the type in their high half.
constexpr win32::DWORD kShaderVersionBits = 0xFFFF;
constexpr win32::DWORD kShaderVersion20 = 0x200;
constexpr win32::DWORD kShaderVersion30 = 0x300;

// The adapter the user chose, else the first one.
win32::UINT ChosenAdapter() {
  const DisplayTable& table = g_DisplayTable;
  return table.userSelection >= 0 && table.userSelection < table.count
             ? static_cast<win32::UINT>(table.userSelection)
             : 0;
}

}  // namespace

int Graphics_D3D9_SupportedShaderModel() {
  if (g_D3D9Device == nullptr || g_D3D9ProgrammableShadersInUse == 0) return 0;
  d3d9::D3DCAPS9 caps{};
  if (GraphicsApi_IDirect3D9_GetDeviceCaps(ChosenAdapter(), d3d9::D3DDEVTYPE_HAL, &caps) < 0) return 0;
  const win32::DWORD vertex = caps.VertexShaderVersion & kShaderVersionBits;
  const win32::DWORD pixel = caps.PixelShaderVersion & kShaderVersionBits;
  if (vertex < kShaderVersion20 && pixel < kShaderVersion20) return 0;
  if (vertex >= kShaderVersion30 && pixel >= kShaderVersion30) return 300;
  return 200;
}

}  // namespace RuZiv
