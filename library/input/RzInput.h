#pragma once
// Input, as far as the window reads and calls it.
//
// For now: the mouse position through the window, the input method's
// flags (nothing sets them) and no input strings to delete. The input
// subsystem takes these over.

namespace RuZiv {

struct ImeFlags {
  // The input method is allowed for the window.
  int enabledForWindow;
  int inUse;
  int open;
  int composing;
  // Set when the window becomes active again with the input method open.
  int refresh;
};

extern ImeFlags g_ImeFlags;

// The mouse position in screen-image coordinates. 0.
int Input_GetMousePosition(int* x, int* y);
// Deletes every input string. 0.
int InputString_DeleteAll();

}  // namespace RuZiv
