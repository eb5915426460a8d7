#pragma once
// Models and Live2D, as far as the layer's life cycle and the graphics
// front end call them. The start and end calls also note themselves in the
// layer's call record (RzCallTrace). The model types exist only with a
// hardware device (RzModelSystem.h); nothing in this program creates a
// model, so the deletions and the flush find empty tables.

namespace RuZiv {

int Model_InitializeSystem();
int Model_TerminateSystem();
// The Live2D part (live2d/RzLive2D.h): 0, or -1 when it could not start
// (no core library, or software drawing), which the layer's start-up
// ignores; the end is harmless after a failed start. Both note themselves
// in the call record.
int Live2D_InitializeSystem();
int Live2D_TerminateSystem();

// The end of the graphics system deletes every model, model base and
// Live2D model: the handle system's result (-1 while the type is not
// registered).
int Model_DeleteAll();
int Model_DeleteAllBases();
int Live2D_DeleteAll();
// Draws a model draw that was held back until the device state could
// change (RzModelDraw.h); 0 when none is pending.
int Model_FlushPendingDraw();

}  // namespace RuZiv
