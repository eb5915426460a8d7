// The pictures' part of the variable address space: the font cache that a
// change of the font thickness empties, and the pictures that text escapes
// name. Put in place while the program starts, before any variable is
// read: every program that links game_pictures keeps this file (see its
// CMakeLists.txt).

#include "game/data/variables/live_game_hooks.h"
#include "game/pictures/picture_text.h"
#include "game/pictures/text/text_resources.h"

namespace {

void ResetFontCache() { g_TextResources.ResetFontCache(); }

int InstallPictureVariableHooks() {
  g_LiveGameHooks.pictures = PictureVariableHooks{
      .resetFontCache = &ResetFontCache,
      .pictureText = &GetPictureText,
  };
  return 0;
}

[[maybe_unused]] const int g_Installed = InstallPictureVariableHooks();

}  // namespace

// Named by game_pictures' link options so that the linker keeps this file in
// every program that links the room, and with it the hooks above.
extern "C" const int Game_PictureVariableHooksAnchor = 0;
