#pragma once
// Masks: the handle type "Mask", the masked-draw bracket that the graphics
// front end puts around every draw, and the switch for drawing through a
// mask screen. The player never asks for a mask screen, so the switch
// always fails, no draw is masked and the bracket only counts and clips;
// the front end, the back ends and the screen-mode change still call all
// of it.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/image/memimg/RzMemImg.h"
#include "platform/win32/windows/window_types.h"

namespace d3d9 {
class IDirect3DSurface9;
}  // namespace d3d9

namespace RuZiv {

inline constexpr int kMaskHandleMaximum = 0x8000;

struct MaskEntry {
  HandleEntryHeader header;
  std::int32_t width;
  std::int32_t height;
  // One byte per pixel, or null.
  std::uint8_t* maskData;
};

struct MaskState {
  std::int32_t initialised;
  // The mask screen (none: 0, 0 and null).
  std::int32_t screenWidth;
  std::int32_t screenHeight;
  std::uint8_t* maskBuffer;
  // A mask screen is wanted; nothing in the player sets it.
  std::int32_t screenRequested;
  // Drawing through the mask was asked for.
  std::int32_t enabled;
  // Enabled and a screen requested: the bracket and the hardware hooks
  // act only while it is set.
  std::int32_t active;
  // A bracket over the whole draw area that a renderer left open.
  std::int32_t deferredEnd;
  // Nesting depth of the bracket; an unbalanced end makes it negative.
  std::int32_t depth;
  std::int32_t maskImageMade;
  MEMIMG maskImage;
  // On Direct3D 9, the colour buffer masked drawing goes into (a reference
  // held), made with the mask screen's hardware surfaces: while it exists
  // and the mask is active it stands in for render target 0.
  d3d9::IDirect3DSurface9* d3d9ColourSurface;
};

extern MaskState g_MaskState;

// -1 when initialised already.
int Mask_Initialize();
// -1 when not initialised; else switches the mask off, releases the
// screen, deletes every mask and unregisters the type.
int Mask_Terminate();
// Deletes every mask; -1 when not initialised.
int Mask_DeleteAll();
// The delete callback: frees the entry's mask data. 0.
int Mask_OnDelete(HandleEntryHeader* entry);
int Mask_IsEnabled();
// -1 when not initialised or without a mask screen (always, in the
// player); nothing changes then.
int Mask_SetEnabled(int enabled);
// createFlag 0 (what every caller passes): 0, nothing made.
int Mask_CreateScreen(int createFlag, int width, int height);
// Frees the mask screen and image and the active API's mask objects. 0.
int Mask_ReleaseScreen();
// After a screen-mode change; -1 when not initialised.
int Mask_Recreate();

// The masked-draw bracket: only the outermost pair clips the rectangle to
// the draw area and reaches the hooks. Both return 0.
int Mask_DrawBegin(win32::RECT rect);
int Mask_DrawEnd(win32::RECT rect);

}  // namespace RuZiv
