#pragma once
// The mask's hooks into the hardware back ends, chosen by the active API
// (1 Direct3D 9, 2 Direct3D 11; any other value does nothing). The player
// never makes a mask screen, so the draw hooks have nothing to do while
// the mask is inactive; the release still gives back whatever mask
// objects the active API holds (the Direct3D 9 colour buffer).

#include "platform/win32/windows/window_types.h"

namespace RuZiv {

int Mask_Hardware_DrawBegin(const win32::RECT* rect);
int Mask_Hardware_DrawEnd(const win32::RECT* rect);
int Mask_Hardware_ReleaseSurfaces();

}  // namespace RuZiv
