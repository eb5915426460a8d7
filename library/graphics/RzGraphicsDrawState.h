#pragma once
// The setters of the two-dimensional draw state (filter, blend, tint, RGB
// constant), the defaults, and the save and restore of the whole draw
// state. Setters compare with the stored value first and do nothing when
// it is unchanged, so that the back end's batch is not flushed; values of
// 0-255 are clamped, never refused.

#include "library/core/handles/RzHandle.h"
#include "library/core/numeric/RzModelMath.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// The draw state as a program saves it to put it back later.
struct DrawStateSaveBlock {
  // After start-up 1 when hardware draws; before, 1 unless hardware is
  // forbidden.
  int hardware;
  int zero;
  int clearColor[4];
  int blendMode;
  int blendParam;
  int drawMode;
  // Not negated.
  int vsyncWait;
  ObjectHandle drawTarget;
  Matrix4D view;
  Matrix4D projection;
  Matrix4D viewport;
  Matrix4D world;
  int projectionKind;
  double fieldOfView;
  double orthographicSize;
  double nearZ;
  double farZ;
  double aspectFactor;
  Matrix4D userProjection;
  win32::RECT drawArea;
};

int Graphics_DrawState_SetFilter(int mode);
int Graphics_DrawState_SetBlend(int mode, int parameter);
// Either output may be null.
int Graphics_DrawState_GetBlend(int* mode, int* parameter);
// The pair the back ends send beside the blend state.
int Graphics_DrawState_SetBlend2(int mode, int parameter);
int Graphics_DrawState_SetTint(int red, int green, int blue);
// Stored unclamped, and as fractions of 255.
int Graphics_DrawState_SetRgbConstant(int red, int green, int blue);
int Graphics_DrawState_GetRgbConstant(int* red, int* green, int* blue);

// The defaults; run by Graphics_Initialize. Keeps the requested draw area.
int Graphics_DrawState_Init();
int Graphics_DrawState_Save(DrawStateSaveBlock* block);
int Graphics_DrawState_Restore(const DrawStateSaveBlock* block);

// The back end's batch, then a model draw held back for it.
int Graphics_Hardware_FlushAll();
// Closes a masked draw that a renderer left open over the whole draw area.
void Graphics_CloseDeferredMaskDraw();
// Unless the window is active or the program runs in the background, waits
// until the window is active again.
void Graphics_WaitWhileInactive();

}  // namespace RuZiv
