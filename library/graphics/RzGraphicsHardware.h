#pragma once
// Which drawing back end the layer uses: the settings the game makes before
// start-up, the choice at start (Direct3D 11, then Direct3D 9, then the
// software screens) and the device-level life cycle that the rest of the
// front end calls without knowing which back end runs.

#include <string>

namespace RuZiv {

// 0 none (software drawing), 1 Direct3D 9, 2 Direct3D 11.
using GraphicsHardwareApi = int;
inline constexpr GraphicsHardwareApi kGraphicsApiSoftware = 0;
inline constexpr GraphicsHardwareApi kGraphicsApiD3D9 = 1;
inline constexpr GraphicsHardwareApi kGraphicsApiD3D11 = 2;

struct GraphicsHardwareState {
  // 0 when no hardware back end may be tried (the hardware-forbidden flag).
  int hardwareAllowed;
  // 1 once a back end's initialisation made its device.
  int hardwareUsed;
  // The active API, written only by Graphics_Hardware_Start and kept after
  // the end.
  GraphicsHardwareApi activeApi;
  // 1 while the Direct3D 11 device exists.
  int d3d11DeviceValid;
  // The DirectDraw object kept for the vertical-blank wait, or null.
  void* directDrawObject;
  // The value last given to Graphics_Hardware_SetDialogBoxModeFlag.
  int dialogBoxMode;
};

extern GraphicsHardwareState g_GraphicsHardware;
// 1 = Direct3D 11 is not tried at start.
extern int g_Direct3D11NotAllowed;
// 1 while the layer runs without any graphics: the screen-mode change then
// does no device work. Nothing sets it in this program.
extern int g_NoGraphicsMode;

// The public question. Before the layer has started it tells whether a
// hardware back end will be tried (1 unless hardware drawing is forbidden),
// so a game can choose its settings up front; afterwards whether one runs.
bool Graphics_IsHardwareUsed();
// Whether the layer draws through a hardware back end now (the device a
// back end's start made). Every drawing path of the layer asks this one: it
// is false on the software path and before any start.
bool Graphics_DrawsOnHardware();

// ---- Before start-up (each returns -1 and changes nothing once the layer
// has started) ----------------------------------------------------------------

// 0 forbids hardware drawing, any other value allows it.
int Graphics_ForbidHardware(int allow);
// 0: Direct3D 11 is not tried.
int Graphics_Hardware_AllowD3D11(int flag);
// 1 clears the hardware-forbidden flag (0 leaves it).
int Graphics_Hardware_SetHardwareAllowed(int flag);
// 0 software, 1 Direct3D 9 without 9Ex, 2 Direct3D 9 with 9Ex, 3 Direct3D
// 11 first; -1 for any other number.
int Graphics_Hardware_SelectApi(int api);

// ---- Life cycle ---------------------------------------------------------------

// Tries Direct3D 11 (unless forbidden), then Direct3D 9, then starts the
// software path; -1 only when the software path cannot set the full-screen
// display mode.
int Graphics_Hardware_Start();
// Why the last start draws in software although it tried a hardware back
// end the platform offers, in one line of English for the user
// ("Direct3D 11 made no device: " and the platform's reason: a machine
// without a GPU, no OpenGL context). Empty when it draws on hardware, tried
// none (hardware drawing forbidden) or was offered none (software drawing
// chosen).
std::string Graphics_Hardware_WhyNoDevice();
// The back end's second start step; -1 when it fails.
int Graphics_Hardware_FinishStart();
// Ends the back end and frees the display table; the Direct3D 11 result,
// else 0.
int Graphics_Hardware_Terminate();
// Waits for the loader jobs, then recreates the device of the same API (or
// re-sets the software path's display mode). 0 or -1.
int Graphics_Hardware_ChangeScreenMode(int sizeGiven, int width, int height, int colorBits, int refreshRate);
// Non-zero while the active back end's device exists.
int Graphics_Hardware_DeviceExists();
int Graphics_Hardware_ReleaseDeviceObjects();
// Once per pass of the message pump: the Direct3D 9 caches' sweep.
int Graphics_Hardware_PumpPending();
// After the window became active again: Direct3D 9 re-applies the display
// mode when its device was lost. 0.
int Graphics_Hardware_OnActivate();
// Reaches the Direct3D 9 back end whatever API is active.
int Graphics_Hardware_SetDialogBoxMode(int flag);
// Stores the flag and, on a Direct3D 9 device, applies it. 0.
int Graphics_Hardware_SetDialogBoxModeFlag(int flag);
int Graphics_Hardware_GetDialogBoxModeFlag();
// The DirectDraw object kept for vertical-blank waits, whatever the API.
void* Graphics_Hardware_GetDirectDrawObject();

// Puts a freshly started device into the layer's default state; 0 without
// hardware.
int Graphics_Hardware_SetDefaultState();

}  // namespace RuZiv
