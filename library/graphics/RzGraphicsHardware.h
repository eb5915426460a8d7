#pragma once
// Which drawing back end is in use, as the window and the screen log ask.
//
// For now a plain record that nothing sets: no back end runs yet, so the
// layer draws in software and no device is ready. The graphics front end
// and its back ends fill it in.

namespace RuZiv {

inline constexpr int kGraphicsApiSoftware = 0;
inline constexpr int kGraphicsApiD3D9 = 1;
inline constexpr int kGraphicsApiD3D11 = 2;

struct GraphicsHardwareState {
  // 0 when hardware drawing was forbidden before start-up.
  int hardwareAllowed;
  int hardwareUsed;
  int activeApi;
  // 1 while the Direct3D 11 device is usable.
  int d3d11DeviceValid;
  // The DirectDraw object kept for the vertical-blank wait, or null.
  void* directDrawObject;
  int dialogBoxMode;
};

extern GraphicsHardwareState g_GraphicsHardware;

bool Graphics_IsHardwareUsed();
void* Graphics_Hardware_GetDirectDrawObject();
int Graphics_Hardware_GetDialogBoxModeFlag();
// Stores the flag (and applies it to the Direct3D 9 device, when there is
// one). 0.
int Graphics_Hardware_SetDialogBoxModeFlag(int flag);

}  // namespace RuZiv
