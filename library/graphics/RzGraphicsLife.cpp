/*
 * Starts and ends the graphics system in a fixed order, owns the software screens, and runs the
 * timer that presents the front screen. Graphics_Initialize sets the initialised flag once the
 * back end has started; Graphics_Terminate reads it to decide how much to take down, so a failed
 * start can end through the same path. The software screens are made only when the hardware does
 * not draw. The timer procedure checks the same flag and stops once graphics has ended.
 */
#include "library/graphics/RzGraphicsLife.h"

#include "library/core/log/RzLog.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/mask/RzMask.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/prim/RzGraphicsWorkBuffer.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr int kDefaultColorBits = 16;
// So that the first frames shown are blank in the clear colour.
constexpr int kBlankFramesAtStart = 6;

// Indices into g_GraphicsState.softScreens.
enum SoftScreen { kMainScreen, kAuxiliaryScreen, kFirstSpare, kSecondSpare };

void* g_RestoreHandler = nullptr;

// Clears before every present, so no frame depends on what the one before left in the buffer. The
// flipping flag is set only around the present itself.
void PresentBlankFrames() {
  for (int i = 0; i < kBlankFramesAtStart; ++i) {
    Graphics_Screen_Clear(nullptr);
    g_GraphicsScreen.flipping = 1;
    Graphics_Hardware_Present();
    g_GraphicsScreen.flipping = 0;
  }
}

}  // namespace

int Graphics_Initialize() {
  // A test can fail the start here to follow the layer's start-up.
  if (CallTrace_Record("Graphics_Initialize") < 0) return -1;
  GraphicsState& g = g_GraphicsState;
  GraphicsScreenState& s = g_GraphicsScreen;
  if (g.initialised != 0) return 0;
  // A size or colour depth chosen before the start is kept; only unset values get the defaults.
  if (s.width == 0 || s.height == 0) Graphics_Screen_SetSize(kDefaultWidth, kDefaultHeight);
  if (s.colorBits == 0) {
    s.colorBits = kDefaultColorBits;
    MemImgSetDefaultBits(0);
  }
  Graphics_HandleTypes_Register();
  if (Graphics_Hardware_Start() < 0) {
    // Nothing was marked started: the end would not take the types back.
    Graphics_HandleTypes_Unregister();
    // The initialised flag is still 0, so this ends the fonts and returns early.
    Graphics_Terminate();
    return -1;
  }
  // Set before the remaining steps, so that a failure in Graphics_Hardware_FinishStart gets the
  // full teardown.
  g.initialised = 1;
  if (g.drawTargetCount < 1) g.drawTargetCount = 1;
  if (Graphics_DrawsOnHardware()) {
    Graphics_Hardware_SetDefaultState();
  } else {
    Graphics_SoftScreen_Create();
  }
  Graphics_DrawState_Init();
  MemImgInitTables();
  Graphics_Fonts_InitializeSystem();
  Mask_Initialize();
  if (Graphics_Hardware_FinishStart() < 0) {
    Graphics_Terminate();
    return -1;
  }
  PresentBlankFrames();
  return 0;
}

int Graphics_Terminate() {
  CallTrace_Record("Graphics_Terminate");
  GraphicsState& g = g_GraphicsState;
  // Stands before the check because a start that failed early also comes through here.
  Graphics_Fonts_TerminateSystem();
  if (g.initialised == 0) return 0;
  g.terminating = 1;
  Mask_Terminate();
  Graphics_Models_DeleteAll();
  Graphics_HandleTypes_DeleteAll();
  Graphics_Light_DeleteAll();
  // Graphics_Light_DeleteAll passes over the default light, so it is deleted by its own handle.
  Graphics_Light_Delete(g.defaultLight);
  g.defaultLight = -1;
  Graphics_SoftScreen_Release();
  Graphics_WorkBuffer_ReleaseAll();
  // Comes after the lights, handles, screens and work buffers have been given up, while the handle
  // types are still registered.
  Graphics_Hardware_Terminate();
  Graphics_HandleTypes_Unregister();
  g.terminating = 0;
  g.initialised = 0;
  return 0;
}

int Graphics_SoftScreen_Create() {
  GraphicsState& g = g_GraphicsState;
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  // Any depth other than 16 gives 32-bit screens, 24 included.
  const int kind = Graphics_Screen_GetColorBits() != 16 ? kMemImgKind32 : kMemImgKind16;
  MEMIMG* screens = g.softScreens;
  if (MemImgCreateDefault(&screens[kMainScreen], width, height, kind) < 0) {
    Log_Add(u"仮画面用の MEMIMG の作成に失敗しました\n");
    return -1;
  }
  if (MemImgCreateDefault(&screens[kAuxiliaryScreen], width, height, kind) < 0) {
    Log_Add(u"補助用の MEMIMG の作成に失敗しました\n");
    return -1;
  }
  // MemImgCreate refuses a record with a live magic and does not clear it itself, unlike
  // MemImgCreateDefault above.
  screens[kFirstSpare] = MEMIMG{};
  screens[kSecondSpare] = MEMIMG{};
  MemImgCreate(&screens[kFirstSpare], width, height, -1, 0, kind, 0, 0, 0, nullptr);
  // The text paths' work images: plain fonts render into the first,
  // anti-aliased ones (whose pixels carry coverage) into the second.
  MemImgCreate(&screens[kSecondSpare], width, height, -1, 0, kind, 0, 1, 1, nullptr);
  const int* c = g_GraphicsScreen.clearColor;
  MemImgClearRect(&screens[kMainScreen], nullptr,
                  ColorFormat_PackColor(screens[kMainScreen].shared->format, c[0], c[1], c[2], c[3]));
  g.softwareTarget = &screens[kMainScreen];
  return 0;
}

int Graphics_SoftScreen_Release() {
  for (MEMIMG& screen : g_GraphicsState.softScreens) MemImgRelease(&screen);
  // The target points into softScreens, so it must not outlive the released images.
  g_GraphicsState.softwareTarget = nullptr;
  return 0;
}

int Graphics_Restore_SetHandler(void* handler) {
  CallTrace_Record("Graphics_Restore_SetHandler");
  g_RestoreHandler = handler;
  return 0;
}

int Graphics_Restore_HasHandler() { return g_RestoreHandler != nullptr ? 1 : 0; }

void* Graphics_Restore_GetHandler() { return g_RestoreHandler; }

int Graphics_FrontScreenTimer_Start() {
  CallTrace_Record("Graphics_FrontScreenTimer_Start");
  WinApi_EnsureBound();
  // Windows replaces a timer with the same window and id, so a repeated start does not add a
  // second one.
  g_WinApi.SetTimer(Window_GetHwnd(), kFrontScreenTimerId, kFrontScreenTimerMs, &Graphics_FrontScreenTimerProc);
  return 0;
}

void Graphics_FrontScreenTimerProc(win32::HWND window, win32::UINT, win32::UINT_PTR, win32::DWORD) {
  WinApi_EnsureBound();
  // Makes each tick a single shot: the next 32 ms are counted only after the flip has returned.
  // The early return below therefore ends the timer.
  g_WinApi.KillTimer(window, kFrontScreenTimerId);
  const GraphicsState& g = g_GraphicsState;
  // (There are no layered windows here, which would show themselves.)
  // Once graphics has ended there is nothing to present: the timer stops.
  if (g.initialised == 0 || g.drawTargets[0] != kDrawTargetFrontScreen || g.surfaceIndex[0] != 0) return;
  // An inactive window only skips the flip; the timer is still set again, so presenting resumes
  // once the window is active.
  if (Window_IsActive() != 0) Graphics_Screen_FlipFromSystem();
  g_WinApi.SetTimer(window, kFrontScreenTimerId, kFrontScreenTimerMs, &Graphics_FrontScreenTimerProc);
}

}  // namespace RuZiv
