#pragma once
// The back-end operation set: every device-level step of the front end,
// forwarded to the Direct3D 11 or Direct3D 9 back end by the active API
// (RzGraphicsHardware.h). With no hardware API an operation returns 0 and
// does nothing unless said otherwise below.

#include "library/graphics/RzGraphicsHardwareOps_List.h"
#include "library/graphics/RzGraphicsRecords.h"

namespace RuZiv {

#define RZ_DECLARE_HARDWARE_OP(result, name, d3d11, d3d9, params, args) result Graphics_Hardware_##name params;
RZ_HARDWARE_OPS(RZ_DECLARE_HARDWARE_OP)
#undef RZ_DECLARE_HARDWARE_OP

// Direct3D 11 takes -1 before the flag.
int Graphics_Hardware_FlushBatch(int flag);
// 0 readable, -1 not; only Direct3D 9 checks (the first value is not read).
int Graphics_Hardware_CheckReadable(int unused, GraphHandleData* graph);
// The third value goes to Direct3D 9 only.
int Graphics_Hardware_SetTextureTransform(int on, const Matrix4F* matrix, int third);
// -4 (the front screen) starts the 32 ms front-screen timer on Direct3D 11
// and the software path; Direct3D 9 switches its front-buffer mode.
int Graphics_Hardware_OnScreenSelect(int target);
// Direct3D 9 only.
int Graphics_Hardware_UpdateMovieSurface(MovieHandleData* movie, GraphHandleData* graph);
int Graphics_Hardware_ReleaseGraphCaches();
int Graphics_Hardware_ApplyShadowMaps();
// Direct3D 9 has no constant buffers: -1 there.
int Graphics_Hardware_ReleaseConstantBuffer(ConstantBufferEntry* buffer);

}  // namespace RuZiv
