#pragma once
// What the graphics front end asks of the rooms that stand on it.
//
// The fonts, the input and the models draw through graphics, yet a few of
// graphics' own steps must take them along: the start and end of the
// graphics system start and end the font system and delete every model;
// a restore of the graphs restores the fonts' handles; a screen-mode change
// keeps the default font, binds the input devices to the window again and
// lets the models release and remake their device objects; and any change
// of the device state first draws a model draw held back until then. Each
// of those rooms fills in its part of this table while the program starts
// (a static initialiser that the room's link options keep in every program
// linking it). An empty entry means the room is not in the program, so
// there is nothing of it to take along: the call does nothing and answers 0.

namespace RuZiv {

struct GraphicsFontHooks {
  int (*initializeSystem)();
  int (*terminateSystem)();
  int (*restoreAllHandles)();
  // Around a screen-mode change that restarts graphics: keeps the default
  // font's settings, and puts them back once graphics runs again.
  void (*keepDefaultFont)();
  void (*reapplyDefaultFont)();
};

struct GraphicsInputHooks {
  // Ends and starts the input devices, which are bound to the window.
  void (*rebindDevices)();
};

struct GraphicsModelHooks {
  // Draws a model draw held back until the device state could change.
  int (*flushPendingDraw)();
  // Deletes every model, model base and Live2D model.
  void (*deleteAll)();
  int (*releaseDeviceObjects)();
  int (*restoreDeviceObjects)(int async);
};

struct GraphicsRoomHooks {
  GraphicsFontHooks font;
  GraphicsInputHooks input;
  GraphicsModelHooks model;
};

extern GraphicsRoomHooks g_GraphicsRoomHooks;

// The calls through the table.
int Graphics_Fonts_InitializeSystem();
int Graphics_Fonts_TerminateSystem();
int Graphics_Fonts_RestoreAllHandles();
void Graphics_Fonts_KeepDefault();
void Graphics_Fonts_ReapplyDefault();
void Graphics_Input_RebindDevices();
int Graphics_Models_FlushPendingDraw();
void Graphics_Models_DeleteAll();
int Graphics_Models_ReleaseDeviceObjects();
int Graphics_Models_RestoreDeviceObjects(int async);

}  // namespace RuZiv
