/*
 * Forwards the graphics layer's calls to fonts, input and models through a table of function
 * pointers, so this code needs no direct call into them. Each wrapper reads its hook at the moment
 * of the call, so a hook filled in later takes effect from the next call.
 */
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

// Constant-initialised: the rooms' static initialisers may run before
// this library's own.
constinit GraphicsRoomHooks g_GraphicsRoomHooks{};

namespace {

// An empty hook counts as success: Result() is 0 for int and a valid empty return for void. The
// argument types must match the hook's exactly, since both are used to deduce them.
template <typename Result, typename... Arguments>
Result CallRoom(Result (*hook)(Arguments...), Arguments... arguments) {
  if (hook == nullptr) return Result();
  return hook(arguments...);
}

}  // namespace

int Graphics_Fonts_InitializeSystem() { return CallRoom(g_GraphicsRoomHooks.font.initializeSystem); }
int Graphics_Fonts_TerminateSystem() { return CallRoom(g_GraphicsRoomHooks.font.terminateSystem); }
int Graphics_Fonts_RestoreAllHandles() { return CallRoom(g_GraphicsRoomHooks.font.restoreAllHandles); }
void Graphics_Fonts_KeepDefault() { CallRoom(g_GraphicsRoomHooks.font.keepDefaultFont); }
void Graphics_Fonts_ReapplyDefault() { CallRoom(g_GraphicsRoomHooks.font.reapplyDefaultFont); }
void Graphics_Input_RebindDevices() { CallRoom(g_GraphicsRoomHooks.input.rebindDevices); }
int Graphics_Models_FlushPendingDraw() { return CallRoom(g_GraphicsRoomHooks.model.flushPendingDraw); }
void Graphics_Models_DeleteAll() { CallRoom(g_GraphicsRoomHooks.model.deleteAll); }
int Graphics_Models_ReleaseDeviceObjects() { return CallRoom(g_GraphicsRoomHooks.model.releaseDeviceObjects); }
int Graphics_Models_RestoreDeviceObjects(int async) {
  return CallRoom(g_GraphicsRoomHooks.model.restoreDeviceObjects, async);
}

}  // namespace RuZiv
