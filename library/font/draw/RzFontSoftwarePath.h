#pragma once
// The software drawing paths of memory-cache fonts, onto the software
// screen's current draw target. Plain text in a plain font without
// blending is written straight into the target; everything else is
// rendered into one of the screen's two work images (the one with alpha
// for anti-aliased fonts) and blitted, stretched or rotated from there.
//
// Each path gives 0 when the text was drawn (or clipped away), and -1 when
// it could not be drawn: no software screen or work image, or the text
// engine failed. Draw area, clip rectangle, blend and tint are the
// caller's again afterwards; the work image's key colour stays changed.

#include <cstdint>

#include "library/font/RzFontTypes.h"
#include "library/image/memimg/RzMemImg.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// The work image's transparent value for a plain font: counted up from
// `current` until it equals neither the text colour nor the edge colour,
// so that no text pixel reads as background.
std::uint32_t Font_ChooseKeyColour(std::uint32_t current, std::uint32_t colour, std::uint32_t edgeColour);

// A text rendered into a work image, and the state to put back after the
// blit.
struct SoftwareTextImage {
  MEMIMG* image;
  int width;
  int height;
  // Where the text lies in the image.
  win32::RECT textRect;
  win32::RECT savedArea;
  win32::RECT savedRequestedArea;
  std::uint32_t savedTint;  // 0x00RRGGBB
};

int Font_Software_DrawString(FontHandleData* font, int x, int y, const char16_t* text, int length,
                             std::uint32_t colour, std::uint32_t edgeColour, int vertical);
int Font_Software_DrawStringScaled(int x, int y, double xRate, double yRate, const char16_t* text, int length,
                                   std::uint32_t colour, FontHandleData* font, std::uint32_t edgeColour,
                                   int vertical);
// The centre is in pixels of the rendered text from its top-left, before
// scaling; the angle in radians.
int Font_Software_DrawStringRotated(int x, int y, double xRate, double yRate, double centreX, double centreY,
                                    double angle, const char16_t* text, int length, std::uint32_t colour,
                                    FontHandleData* font, std::uint32_t edgeColour, int vertical);

// Renders the text into the top-left of a work image (cleared to its key
// colour first). The draw area and clip are the caller's again afterwards.
// 0, or -1 when there is no work image or the engine failed.
int Font_Software_RenderToImage(FontHandleData* font, const char16_t* text, int length, std::uint32_t colour,
                                std::uint32_t edgeColour, int vertical, SoftwareTextImage* out);
// Sets the draw area, clip and tint that RenderToImage saved back.
void Font_Software_RestoreState(const SoftwareTextImage& rendered);
// The draw tint white in the front end and the rasteriser, for the blit
// of a work image whose colours already carry the tint.
void Font_Software_WhiteTint();

}  // namespace RuZiv
