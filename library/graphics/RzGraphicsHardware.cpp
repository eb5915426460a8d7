/*
 * Chooses a drawing back end at start and then routes the device-level life cycle to it. The
 * setters only fill g_GraphicsHardware and g_Direct3D11NotAllowed, and they refuse once
 * g_SystemWin says the layer has started, so Graphics_Hardware_Start reads settled values. The
 * start records its choice in activeApi, and the later calls switch on that field, with the
 * software path as the default branch. Whether a device draws at present is a separate question,
 * answered by hardwareUsed. The software path has its own start, which the screen-mode change runs
 * again after releasing the DirectDraw object.
 */
#include "library/graphics/RzGraphicsHardware.h"

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzThread.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DirectDraw.h"
#include "library/graphics/dxcalls/RzGraphicsApi_NoDevice.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"

namespace RuZiv {

// The values follow the field order of GraphicsHardwareState, so a field added or moved there must
// be matched here. They read: hardware allowed, none in use, software API, no Direct3D 11 device,
// no DirectDraw object, dialog box mode 0.
GraphicsHardwareState g_GraphicsHardware = {1, 0, kGraphicsApiSoftware, 0, nullptr, 0};
// Kept in the negative sense, so the initial 0 means that Direct3D 11 is tried.
int g_Direct3D11NotAllowed = 0;
int g_NoGraphicsMode = 0;

namespace {

// Gate of the settings functions: once this is true they return -1 before they write anything.
bool LibraryStarted() { return g_SystemWin.started != 0; }

// Set by each start that falls back to the software path.
std::string g_WhyNoHardwareDevice;

// The first back end tried that the platform offers and that made no
// device, with the platform's reason; empty when there is none.
std::string WhyNoHardwareDevice(bool direct3d11Tried) {
  struct Tried {
    bool tried;
    directx::Interface which;
    const char* name;
  };
  // The rows stand in the order in which Graphics_Hardware_Start tries the back ends, and the
  // first reason found wins. The Direct3D 9 row is fixed to true because the start asks for a
  // reason only after that attempt has failed too.
  const Tried backEnds[] = {{direct3d11Tried, directx::Interface::Direct3D11, "Direct3D 11"},
                            {true, directx::Interface::Direct3D9, "Direct3D 9"}};
  for (const Tried& backEnd : backEnds) {
    if (!backEnd.tried) continue;
    // An empty string means there is no reason to report for this interface, so the search goes
    // on. If Direct3D 11 gives none and Direct3D 9 gives "x", the result is "Direct3D 9 made no
    // device: x".
    const std::string failure = GraphicsApi_DeviceFailure(backEnd.which);
    if (!failure.empty()) return std::string(backEnd.name) + " made no device: " + failure;
  }
  return "";
}

// The software path's start: the DirectDraw object for the vertical-blank
// wait, the full-screen display mode, the refresh period. A DirectDraw
// object that cannot be made only costs the wait; a display mode that
// cannot be set fails the start.
int StartSoftwarePath(bool directDrawRequired) {
  // Graphics_Hardware_Start passes false and carries on without the object.
  // Graphics_Hardware_ChangeScreenMode passes true, so there the same failure returns -1 before
  // the display mode is touched.
  if (GraphicsApi_DirectDraw_Create() < 0 && directDrawRequired) return -1;
  // A windowed layer skips the mode change altogether. In full screen any non-zero result counts
  // as failure, and the DirectDraw object is given back so that a failed start does not keep it.
  if (Window_IsWindowed() == 0 && Graphics_Hardware_ChangeDisplayMode() != 0) {
    GraphicsApi_DirectDraw_Release();
    return -1;
  }
  // Measured last because the refresh period belongs to the display mode that is now set; measured
  // before the change, it would describe the old mode.
  GraphicsApi_DirectDraw_MeasureRefreshPeriod();
  return 0;
}

// Loader threads must not touch the device while it is recreated: serve
// their main-thread requests until the job table is empty.
void DrainLoaderJobs() {
  // With several logical processors a sleep of 0 just gives up the time slice and the count is
  // polled again at once. With one processor the 2 ms pause leaves the loader threads time to run.
  const int pauseMs = g_WindowState.logicalProcessorCount > 1 ? 0 : 2;
  while (AsyncJob_GetCount() > 0) {
    // Serving requests inside the loop is what lets it end: a job that waits for the main thread
    // could not finish while this thread only slept.
    AsyncJob_ServiceMainThread();
    SysThread_Sleep(pauseMs);
  }
}

}  // namespace

bool Graphics_IsHardwareUsed() {
  // Before the start this is only a forecast. It can be true here and false afterwards, when
  // neither back end made a device and the layer draws in software.
  if (!LibraryStarted()) return g_GraphicsHardware.hardwareAllowed != 0;
  return Graphics_DrawsOnHardware();
}

bool Graphics_DrawsOnHardware() { return g_GraphicsHardware.hardwareUsed != 0; }

// Despite the name, a non-zero argument allows hardware drawing, so the calls with 1 in
// Graphics_Hardware_SelectApi switch it on.
int Graphics_ForbidHardware(int allow) {
  if (LibraryStarted()) return -1;
  g_GraphicsHardware.hardwareAllowed = allow != 0 ? 1 : 0;
  return 0;
}

int Graphics_Hardware_AllowD3D11(int flag) {
  if (LibraryStarted()) return -1;
  // The flag is turned round on storing: 0 becomes 1 (not allowed), and any other value becomes 0.
  g_Direct3D11NotAllowed = flag == 0 ? 1 : 0;
  return 0;
}

int Graphics_Hardware_SetHardwareAllowed(int flag) {
  if (LibraryStarted()) return -1;
  // Only the exact value 1 acts. Both 0 and 2 leave the setting as it was and still return 0, so
  // this function cannot forbid hardware.
  if (flag == 1) g_GraphicsHardware.hardwareAllowed = 1;
  return 0;
}

int Graphics_Hardware_SelectApi(int api) {
  // Checked before anything else, so the setters called below cannot meet a started layer and
  // their results need no check.
  if (LibraryStarted()) return -1;
  switch (api) {
    case 0:
      // Ends in the same state as 1: the Direct3D 9 choice clears the
      // forbidden flag again.
      g_GraphicsHardware.hardwareAllowed = 0;
      Graphics_Hardware_SelectApi(1);
      g_Direct3D11NotAllowed = 1;
      return 0;
    case 1:
    case 2:
      Graphics_ForbidHardware(1);
      // Choices 1 and 2 differ only in the variant handed to Direct3D 9: 2 gives 1, and 1 gives 0.
      Graphics_D3D9_SelectVariant(api == 2 ? 1 : 0);
      return 0;
    case 3:
      Graphics_ForbidHardware(1);
      // The Direct3D 9 variant is left alone here, and it still matters, since the start falls
      // back to Direct3D 9 when Direct3D 11 fails.
      g_Direct3D11NotAllowed = 0;
      return 0;
    default:
      return -1;
  }
}

int Graphics_Hardware_Start() {
  // Cleared first, so that a reason kept from an earlier start cannot be reported for this one.
  g_WhyNoHardwareDevice.clear();
  if (g_GraphicsHardware.hardwareAllowed != 0) {
    const bool direct3d11Tried = g_Direct3D11NotAllowed == 0;
    if (direct3d11Tried) {
      // The API is set before the attempt, so an operation dispatched through activeApi while the
      // back end starts already reaches that back end. A failed attempt is simply overwritten by
      // the next choice.
      g_GraphicsHardware.activeApi = kGraphicsApiD3D11;
      if (Graphics_D3D11_Start() >= 0) return 0;
    }
    g_GraphicsHardware.activeApi = kGraphicsApiD3D9;
    if (Graphics_D3D9_Start() >= 0) return 0;
    // Both attempts failed, so the field must go back to software; otherwise later calls would
    // still be sent to Direct3D 9.
    g_GraphicsHardware.activeApi = kGraphicsApiSoftware;
    g_WhyNoHardwareDevice = WhyNoHardwareDevice(direct3d11Tried);
  }
  // Reached when hardware is forbidden as well as after two failed attempts. The DirectDraw object
  // is optional here, so only a failed full-screen mode change makes the start fail.
  return StartSoftwarePath(false);
}

std::string Graphics_Hardware_WhyNoDevice() { return g_WhyNoHardwareDevice; }

int Graphics_Hardware_FinishStart() {
  int result = 0;
  switch (g_GraphicsHardware.activeApi) {
    case kGraphicsApiD3D11:
      result = Graphics_D3D11_FinishStart();
      break;
    case kGraphicsApiD3D9:
      result = Graphics_D3D9_FinishStart();
      break;
    default:
      break;
  }
  // Narrows the back end's result to two values: -3 becomes -1, while 0 or 5 becomes 0. The
  // software path has no second step and gives 0.
  return result < 0 ? -1 : 0;
}

int Graphics_Hardware_Terminate() {
  WinApi_EnsureBound();
  int result = 0;
  switch (g_GraphicsHardware.activeApi) {
    case kGraphicsApiD3D11:
      // The result is kept rather than returned at once, so the DirectDraw object and the display
      // table are released even when the back end reports a failure.
      result = Graphics_D3D11_Terminate();
      break;
    case kGraphicsApiD3D9:
      Graphics_D3D9_Terminate();
      break;
    default:
      break;
  }
  // The start made the vertical-blank object; the end takes it back, so
  // nothing of the graphics system outlives it.
  GraphicsApi_DirectDraw_Release();
  Graphics_Display_Release();
  return result;
}

// Has two separate paths. With hardware in use, the active back end does the whole change and its
// result is returned. Otherwise the software path is taken down, given the new size and started
// again, and in this case a missing DirectDraw object is an error.
int Graphics_Hardware_ChangeScreenMode(int sizeGiven, int width, int height, int colorBits, int refreshRate) {
  // Must come before either path, because a loader job still running could use the device while it
  // is being replaced.
  DrainLoaderJobs();
  if (g_GraphicsHardware.hardwareUsed == 1) {
    switch (g_GraphicsHardware.activeApi) {
      case kGraphicsApiD3D11:
        return Graphics_D3D11_ChangeScreenMode(sizeGiven, width, height, colorBits, refreshRate);
      case kGraphicsApiD3D9:
        return Graphics_D3D9_ChangeScreenMode(sizeGiven, width, height, colorBits, refreshRate);
      default:
        return 0;
    }
  }
  // The old object is released first because StartSoftwarePath creates a new one.
  if (g_NoGraphicsMode == 0) GraphicsApi_DirectDraw_Release();
  // Without a given size the stored width, height, colour depth and refresh rate stay, so the call
  // sets the current mode again. The values are stored before StartSoftwarePath runs, and also
  // when there is no graphics at all.
  if (sizeGiven == 1) {
    Graphics_Screen_SetSize(width, height);
    g_GraphicsScreen.colorBits = colorBits;
    g_GraphicsScreen.refreshRate = refreshRate;
  }
  if (g_NoGraphicsMode != 0) return 0;
  // A requested scale mode becomes the active one only at this point, ahead of the display mode
  // change in StartSoftwarePath.
  g_GraphicsScreen.scaleModeActive = g_GraphicsScreen.scaleModeRequested;
  return StartSoftwarePath(true);
}

// Asks the back end for its device instead of reading hardwareUsed. The active API alone would not
// answer the question, since Graphics_Hardware_Terminate leaves it set.
int Graphics_Hardware_DeviceExists() {
  switch (g_GraphicsHardware.activeApi) {
    case kGraphicsApiD3D11:
      return GraphicsApi_ID3D11Device_IsValid();
    case kGraphicsApiD3D9:
      return GraphicsApi_IDirect3DDevice9_IsValid();
    default:
      return 0;
  }
}

int Graphics_Hardware_ReleaseDeviceObjects() {
  switch (g_GraphicsHardware.activeApi) {
    case kGraphicsApiD3D11:
      Graphics_D3D11_ReleaseDeviceObjects();
      break;
    case kGraphicsApiD3D9:
      Graphics_D3D9_ReleaseDeviceObjects();
      break;
    default:
      break;
  }
  return 0;
}

int Graphics_Hardware_PumpPending() {
  // The memory textures and surfaces swept here belong to Direct3D 9, so a pass of the pump does
  // nothing under the other APIs.
  if (g_GraphicsHardware.activeApi == kGraphicsApiD3D9) {
    Graphics_D3D9_MemoryTexture_ReleaseUnused();
    Graphics_D3D9_MemorySurface_ReleaseUnused();
  }
  return 0;
}

int Graphics_Hardware_OnActivate() {
  // The window's activation order is checked through the call trace.
  CallTrace_Record("Graphics_Hardware_OnActivate");
  if (g_GraphicsHardware.activeApi == kGraphicsApiD3D9) Graphics_D3D9_OnActivate();
  return 0;
}

int Graphics_Hardware_SetDialogBoxMode(int flag) { return Graphics_D3D9_SetDialogBoxMode(flag); }

int Graphics_Hardware_SetDialogBoxModeFlag(int flag) {
  // Stored before any device check, so Graphics_Hardware_GetDialogBoxModeFlag returns the raw
  // value even when no device could take it.
  g_GraphicsHardware.dialogBoxMode = flag;
  // All three tests are needed: activeApi keeps its value after the end, so it does not prove that
  // a Direct3D 9 device is there to call.
  if (g_GraphicsHardware.hardwareUsed != 0 && g_GraphicsHardware.activeApi == kGraphicsApiD3D9 &&
      GraphicsApi_IDirect3DDevice9_IsValid() != 0) {
    // The mode is switched off first and then on if wanted, so enabling starts from the off state.
    // A flag of 5 is stored as 5 but reaches the device as 0 and then 1; a flag of 0 sends only
    // the 0.
    GraphicsApi_IDirect3DDevice9_SetDialogBoxMode(0);
    if (flag != 0) GraphicsApi_IDirect3DDevice9_SetDialogBoxMode(1);
  }
  return 0;
}

int Graphics_Hardware_GetDialogBoxModeFlag() { return g_GraphicsHardware.dialogBoxMode; }

void* Graphics_Hardware_GetDirectDrawObject() { return g_GraphicsHardware.directDrawObject; }

int Graphics_Hardware_SetDefaultState() {
  // The back end's result is passed on unchanged, unlike in Graphics_Hardware_FinishStart, so a
  // caller may see values other than 0 and -1.
  switch (g_GraphicsHardware.activeApi) {
    case kGraphicsApiD3D11:
      return Graphics_D3D11_InitDefaultState();
    case kGraphicsApiD3D9:
      return Graphics_D3D9_InitDefaultState();
    default:
      return 0;
  }
}

}  // namespace RuZiv
