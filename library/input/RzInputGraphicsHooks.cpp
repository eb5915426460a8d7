// The input room's answer to what graphics asks of the rooms above it
// (library/graphics/RzGraphicsRoomHooks.h). It is put in place while the
// program starts: every program that links library_input keeps this file
// (see library/input/CMakeLists.txt).

#include "library/graphics/RzGraphicsRoomHooks.h"
#include "library/input/RzInputLife.h"

namespace RuZiv {

namespace {

void RebindInputDevices() {
  Input_End();
  Input_Start();
}

int InstallInputGraphicsHooks() {
  g_GraphicsRoomHooks.input = GraphicsInputHooks{.rebindDevices = &RebindInputDevices};
  return 0;
}

[[maybe_unused]] const int g_InputHooksInstalled = InstallInputGraphicsHooks();

}  // namespace

}  // namespace RuZiv

// Named by library_input's link options so that the linker keeps this file
// in every program that links the room, and with it the hook above.
extern "C" const int RuZiv_InputGraphicsHooksAnchor = 0;
