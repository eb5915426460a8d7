#pragma once
// Laying out and drawing one TextBlock: measuring (draw false) fills its
// line tables; drawing (draw true) draws what the typing has reached,
// aligned by the tables of the last measuring call. Texts reach it with
// their escapes already expanded into control codes.

#include <cstdint>

#include "game/pictures/text/text_block.h"

// Owners pass zoom (1.0, 1.0) and angle 0.0 for the windows; string
// pictures their own zoom and angle (radians).
void RenderText(TextBlock& block, bool draw, double zoomX, double zoomY, double angle);

// The drawable font size for the screen zoom and compatibility version.
std::int32_t ClampFontSize(std::int32_t size);

// Records the current line's widest pen x, top and height (measuring); a
// choice text's heights are then cut or grown to the choice count.
void RecordLineMetrics(TextBlock& block, std::int32_t lineHeight);

// Outline and shadow colours: the table entry, black for -1 and beyond.
std::uint32_t GetTextColour(const TextBlock& block, std::int32_t index);
