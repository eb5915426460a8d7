// The Direct3D 9 entries that exist only for the front end's dispatch:
// forwarders whose dispatcher answers 0 whatever the operation returned,
// the fog switch sent again on the way back to 3D drawing, and the shader
// model the device offers.

#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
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

int Graphics_D3D9_Entry_SetFilter(int filter) {
  Graphics_D3D9_SetFilter(filter);
  return 0;
}

int Graphics_D3D9_Entry_SetViewMatrix(const Matrix4F* matrix) {
  Graphics_D3D9_SetViewMatrix(matrix);
  return 0;
}

int Graphics_D3D9_Entry_SwitchFog(int on) {
  Graphics_D3D9_SwitchFog(on);
  return 0;
}

int Graphics_D3D9_Entry_SetFogKind(int mode) {
  Graphics_D3D9_SetFogKind(mode);
  return 0;
}

int Graphics_D3D9_Entry_SetFogRgb(unsigned int colour) {
  Graphics_D3D9_SetFogRgb(colour);
  return 0;
}

// 0 (none), 200 or 300: the lower of the vertex and pixel shader versions,
// as far as the library tells them apart.
int Graphics_D3D9_GetSupportedShaderModel() {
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
