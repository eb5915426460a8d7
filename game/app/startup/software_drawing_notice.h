#pragma once
// Why the player draws in software where it was to draw with its hardware
// back ends: one line on the standard error stream, since a plain run
// writes no log (a test play's log also tells a hardware back end's
// failure). Nothing is said when it draws on hardware, or when software
// drawing was chosen (RUZIV_DRAWING=software).

#include <cstdint>
#include <string>

// The line for a start that read `start` and `softModeFlag` from Game.ini
// (the start marker left at 1 by a start that did not finish switches to
// software drawing for good, as SoftModeFlag=1 does) and whose library
// start gave `whyNoDevice` (RuZiv::Graphics_Hardware_WhyNoDevice); empty
// when there is nothing to say. Ends with a line feed.
std::string SoftwareDrawingNotice(std::int32_t start, std::int32_t softModeFlag,
                                  const std::string& whyNoDevice);

// Writes that line for the library start just made, if there is one. A
// line nobody can read any more (a closed pipe) is dropped.
void ReportSoftwareDrawing(std::int32_t start);
