// The font room's answers to what graphics asks of the rooms above it
// (library/graphics/RzGraphicsRoomHooks.h). They are put in place while the
// program starts: every program that links library_font keeps this file
// (see library/font/CMakeLists.txt).

#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsRoomHooks.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

namespace {

// The default font's settings, kept across the restart of a mode change.
struct DefaultFontSettings {
  bool kept;
  char16_t face[256];
  int size;
  int thickness;
  FontType type;
  int charset;
  int edgeSize;
  int italic;
  int charGap;
};

DefaultFontSettings g_KeptDefaultFont{};

void KeepDefaultFont() {
  DefaultFontSettings& font = g_KeptDefaultFont;
  font.kept = false;
  const int handle = Font_GetDefaultHandle();
  if (g_GraphicsState.initialised == 0 || Font_IsValidHandle(handle) == 0) return;
  Font_GetHandleInfo(font.face, &font.size, &font.thickness, handle, &font.type, &font.charset, &font.edgeSize,
                     &font.italic);
  font.charGap = Font_GetHandleCharGap(handle);
  font.kept = true;
}

void ReapplyDefaultFont() {
  const DefaultFontSettings& font = g_KeptDefaultFont;
  if (!font.kept) return;
  Font_SetDefaultFontAll(font.face, font.size, font.thickness, font.type, font.charset, font.edgeSize, font.italic);
  Font_SetDefaultCharGap(font.charGap);
}

int InstallFontGraphicsHooks() {
  g_GraphicsRoomHooks.font = GraphicsFontHooks{
      .initializeSystem = &Font_InitializeSystem,
      .terminateSystem = &Font_TerminateSystem,
      .restoreAllHandles = &Font_RestoreAllHandles,
      .keepDefaultFont = &KeepDefaultFont,
      .reapplyDefaultFont = &ReapplyDefaultFont,
  };
  return 0;
}

[[maybe_unused]] const int g_FontHooksInstalled = InstallFontGraphicsHooks();

}  // namespace

}  // namespace RuZiv

// Named by library_font's link options so that the linker keeps this file
// in every program that links the room, and with it the hooks above.
extern "C" const int RuZiv_FontGraphicsHooksAnchor = 0;
