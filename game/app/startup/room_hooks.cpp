/*
 * Registers application functions with the map scene's frame, the screen mode change and the
 * shutdown.
 */
#include "game/app/startup/room_hooks.h"

#include "game/app/frames/function_keys.h"
#include "game/app/info/info_display.h"
#include "game/app/system/graphics_reload.h"
#include "game/scene/frame/frame_hooks.h"
#include "game/shell/startup/shutdown.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/system/screen_mode_reload.h"
#include "game/sound/midi_bridge.h"

namespace {

void ClearMidiSongList() {
  // OpenMidiPlayer sets the flag to 0 when the MIDI library does not load; the bridge is then left
  // alone.
  if (g_MidiAvailable == 1) GetMidiBridge()->MidiClearList();
}

}  // namespace

void InstallRoomHooks() {
  g_MapFrameHooks.handleFunctionKeys = HandleFunctionKeys;
  g_MapFrameHooks.drawInfoDisplay = UpdateInfoDisplay;
  SetScreenModeReload(ReloadAllGraphics);
  SetReleaseAfterLibrary(ClearMidiSongList);
}
