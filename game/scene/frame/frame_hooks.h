#pragma once
// What the map scene's frame calls of the application above it. The start-up
// installs both; an empty entry is skipped, so the scene runs on its own in
// its tests.

struct MapFrameHooks {
  // After the frame's update: the function keys pressed in this frame.
  void (*handleFunctionKeys)() = nullptr;
  // The last drawing of a drawn frame, before the flip: the window title's
  // status line, the size notice, the replay clock and the test-play overlay.
  void (*drawInfoDisplay)() = nullptr;
};

extern MapFrameHooks g_MapFrameHooks;

// The live load an event asked for, which the frame applies once its
// interpreters have run. The save room fills this in while the program
// starts (a static initialiser that game_save's link options keep in every
// program linking it); empty, no load is ever pending.
struct FrameLoadHooks {
  bool (*hasPendingLoad)() = nullptr;
  void (*applyPendingLoad)() = nullptr;
};

extern FrameLoadHooks g_FrameLoadHooks;
