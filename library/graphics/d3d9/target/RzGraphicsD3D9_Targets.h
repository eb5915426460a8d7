#pragma once
// The Direct3D 9 draw targets: the surface render target 0 and the extra
// slots hold, the depth surface that goes with them, the clear, and the
// one read-back lock that can be open at a time.

// Graphics_D3D9_ScreenSurface, the screen's surface drawing goes to.
#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

struct GraphHandleData;
struct D3D9TextureData;

// The open read-back lock: either a system-memory copy taken from the
// memory-surface pool, or the screen's surface locked in place.
struct D3D9TargetLock {
  d3d9::IDirect3DSurface9* memorySurface;
  // Its pool entry; -1 when none.
  int memorySurfaceIndex;
  d3d9::IDirect3DSurface9* directSurface;
};
extern D3D9TargetLock g_D3D9TargetLock;

// What every target change, clear and read-back starts with: the 2D batch
// and a pending model draw are drawn, and an open scene is ended (the
// device may not switch targets or copy surfaces inside a scene).
void Graphics_D3D9_Target_Begin();

// The mask's colour buffer while drawing goes through the mask (the mask
// active and its Direct3D 9 colour buffer made), else null. It then takes
// render target 0 and the Z buffer, whatever the front end's target is.
d3d9::IDirect3DSurface9* Graphics_D3D9_MaskColourSurface();
// Releases the mask's Direct3D 9 objects that exist. 0.
int Graphics_D3D9_Mask_ReleaseSurfaces();

// The colour of pixel (x, y) of the draw target as 0x00RRGGBB; false when
// it cannot be read (no device, or the lock fails).
bool Graphics_D3D9_ReadPixel(int x, int y, unsigned int* rgb);

// The surface a graph is drawn into: its multisampled surface when it has
// one, else its texture surface `surfaceIndex` (0, or a cube face). Null
// for a graph without textures or an index outside the faces.
d3d9::IDirect3DSurface9* Graphics_D3D9_GraphTargetSurface(const D3D9TextureData* data, int surfaceIndex);

}  // namespace RuZiv
