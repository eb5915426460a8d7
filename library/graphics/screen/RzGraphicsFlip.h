#pragma once
// Clearing the draw target and flipping the screen: the flip draws the
// on-screen log over the picture, presents it and closes the frame's draw
// statistics.

#include "library/graphics/screen/RzGraphicsPresent.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// Clears the draw target, or a rectangle of it (a negative left or top
// means the whole target), with the clear colour. 0.
int Graphics_Screen_Clear(const win32::RECT* rect);
// The game's per-frame flip.
int Graphics_Screen_Flip();
// The flip the layer makes itself (painting, the pump, activation, the
// front-screen timer).
int Graphics_Screen_FlipFromSystem();
// The present's result; 0 while the flip is drawing the on-screen log, -1
// before the layer has started or once its end was asked for.
int Graphics_Screen_FlipCore();
// The draw calls of the last finished frame.
int Graphics_Screen_GetFrameCounter();
// One draw call in the current frame: the back ends count every batch they
// submit, the software path every graph, shape or text it puts on the
// target, so the count means something on either path.
void Graphics_Screen_CountDraw();

// The on-screen log's calls, set by the room that keeps the log when the
// program starts: whether it has text, and its drawing. Without them the
// flip draws no log.
void Graphics_Screen_SetLogCalls(int (*hasText)(), int (*draw)());
// For tests: what the flip calls to draw the on-screen log in place of the
// log's own drawing (that again when null).
void Graphics_Screen_SetLogDrawer(int (*drawer)());

}  // namespace RuZiv
