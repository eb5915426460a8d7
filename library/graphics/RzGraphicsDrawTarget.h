#pragma once
// The draw target (the back screen, the front screen or a drawable graph)
// and the draw area inside it. Changing the target presents what was drawn
// on the front screen, resets the draw area to the whole new target and
// resets the camera; both flush the back end's batch, since they change
// the projection.

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsRecords.h"
#include "library/image/memimg/RzMemImg.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// What the back end needs to switch its render target.
struct DrawTargetSwitch {
  ObjectHandle target;
  int oldSurfaceIndex;
  int oldMipLevel;
  GraphHandleData* newGraph;
  GraphHandleData* oldGraph;
  ShadowMapEntry* newShadowMap;
  ShadowMapEntry* oldShadowMap;
};

// Normalises the area (corners swapped when given the wrong way round),
// clamps it to the current target and makes it the clip of every draw; an
// area without width or height makes every draw return 0 at once. -1 when
// the target's size is not known.
int Graphics_DrawArea_Apply(int left, int top, int right, int bottom);
int Graphics_DrawArea_Get(win32::RECT* rect);

// The slot-0 draw target.
ObjectHandle Graphics_DrawTarget_Get();
// The image the software path reads and draws: the target graph's, else
// the main software screen.
MEMIMG* Graphics_DrawTarget_SoftImage();
// -1 before the graphics start, for a handle that is no drawable graph
// (-2, -3, -4 and -16 are always accepted) or a failed load.
int Graphics_DrawTarget_Set(ObjectHandle target);
// Further targets beside slot 0 (hardware only); slot 0 with surface 0 and
// mip level 0 is Graphics_DrawTarget_Set.
int Graphics_DrawTarget_SetMulti(int slot, ObjectHandle target, int surfaceIndex, int mipLevel);
int Graphics_DrawTarget_ApplyDepth();
int Graphics_DrawTarget_Unlock();

// What reading one pixel on the device gives when it cannot read it (no
// device, a target that cannot be locked, a place outside it): alpha 0.
// Every pixel read there comes as 0xFFRRGGBB (its own alpha is not
// returned), so no pixel, white included, looks like a failure.
inline constexpr unsigned int kGraphicsPixelUnread = 0x00000000u;

// One pixel of the current target. On the device its colour, 0xFFRRGGBB,
// or kGraphicsPixelUnread; on the software path the raw value (16- or
// 32-bit), or -1 outside the target or at another depth.
int Graphics_Screen_GetPixel(int x, int y);

}  // namespace RuZiv
