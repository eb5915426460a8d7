#include "library/graphics/screen/RzGraphicsFlip.h"

#include <string>

#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/memimg/RzMemImg.h"
#include "platform/win32/automation/automation.h"

namespace RuZiv {

namespace {

// Set while the flip draws the on-screen log, whose drawing may flip.
int g_DrawingScreenLog = 0;
int (*g_ScreenLogDrawer)() = nullptr;
// The screen log's own calls, from the room that keeps it.
int (*g_ScreenLogHasText)() = nullptr;
int (*g_ScreenLogDraw)() = nullptr;

bool ScreenLogHasText() { return g_ScreenLogHasText != nullptr && g_ScreenLogHasText() != 0; }

// The on-screen log over the whole screen, unblended and untinted; the
// draw area, blend and tint are put back afterwards.
void DrawScreenLog() {
  GraphicsState& g = g_GraphicsState;
  const win32::RECT area = g.requestedArea;
  const int blendMode = g.blendMode;
  const int blendParam = g.blendParam;
  const std::uint8_t tint[3] = {g.tint[0], g.tint[1], g.tint[2]};
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  Graphics_DrawArea_Apply(0, 0, width, height);
  Graphics_DrawState_SetBlend(kBlendNone, 0);
  Graphics_DrawState_SetTint(255, 255, 255);
  g_DrawingScreenLog = 1;
  if (g_ScreenLogDrawer != nullptr) {
    g_ScreenLogDrawer();
  } else if (g_ScreenLogDraw != nullptr) {
    g_ScreenLogDraw();
  }
  g_DrawingScreenLog = 0;
  Graphics_DrawArea_Apply(area.left, area.top, area.right, area.bottom);
  Graphics_DrawState_SetBlend(blendMode, blendParam);
  Graphics_DrawState_SetTint(tint[2], tint[1], tint[0]);
}

}  // namespace

int Graphics_Screen_Clear(const win32::RECT* rect) {
  Graphics_CloseDeferredMaskDraw();
  if (rect != nullptr && (rect->left < 0 || rect->top < 0)) rect = nullptr;
  if (Graphics_DrawsOnHardware()) {
    Graphics_Hardware_ClearDrawTarget(rect);
    return 0;
  }
  MEMIMG* image = nullptr;
  if (GraphHandleData* graph = Graphics_Graph_Lookup(Graphics_DrawTarget_Get()); graph != nullptr)
    image = Graphics_Graph_SoftImage(graph);
  if (image == nullptr) image = &g_GraphicsState.softScreens[0];
  if (MemImgIsValid(image) == 0) return 0;
  const int* c = g_GraphicsScreen.clearColor;
  MemImgClearRect(image, rect, ColorFormat_PackColor(image->shared->format, c[0], c[1], c[2], c[3]));
  return 0;
}

int Graphics_Screen_Flip() {
  // An end-to-end test's run saves the frames it compares before they go
  // on screen, and moves on to the next frame after the present.
  const std::string capture = win32::automation::CaptureFileForThisFrame();
  if (!capture.empty()) {
    const GraphicsState& g = g_GraphicsState;
    Graphics_Screen_SaveRectCore(0, 0, g.targetWidth, g.targetHeight, capture.c_str(), kScreenSavePng, 0, 0,
                                 -1);
  }
  const int result = Graphics_Screen_FlipCore();
  win32::automation::FramePresented();
  return result;
}

int Graphics_Screen_FlipFromSystem() {
  CallTrace_Record("Graphics_Screen_FlipFromSystem");
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_PrepareFullScreenBuffer();
  return Graphics_Screen_FlipCore();
}

int Graphics_Screen_FlipCore() {
  GraphicsState& g = g_GraphicsState;
  g_GraphicsScreen.flipping = 1;
  int result = 0;
  if (g_DrawingScreenLog == 0) {
    result = -1;
    if (g_SystemWin.started != 0 && Library_IsEndRequested() == 0) {
      // A model left pending is drawn first: the masked drawing it opens is
      // then closed with the rest before the frame is shown.
      Graphics_Hardware_FlushAll();
      Graphics_CloseDeferredMaskDraw();
      if (ScreenLogHasText()) DrawScreenLog();
      result = Graphics_Hardware_Present();
      g.lastFrameDrawCalls = g.frameDrawCalls;
      g.frameDrawCalls = 0;
    }
  }
  g_GraphicsScreen.flipping = 0;
  return result;
}

int Graphics_Screen_GetFrameCounter() { return g_GraphicsState.lastFrameDrawCalls; }

void Graphics_Screen_CountDraw() { ++g_GraphicsState.frameDrawCalls; }

void Graphics_Screen_SetLogDrawer(int (*drawer)()) { g_ScreenLogDrawer = drawer; }

void Graphics_Screen_SetLogCalls(int (*hasText)(), int (*draw)()) {
  g_ScreenLogHasText = hasText;
  g_ScreenLogDraw = draw;
}

}  // namespace RuZiv
