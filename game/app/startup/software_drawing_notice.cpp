/*
 * Builds one sentence that names the cause of software drawing and writes it to stderr. The causes
 * are tested in a fixed order and the first that holds is told.
 */
#include "game/app/startup/software_drawing_notice.h"

#include <cstdio>

#include "game/shell/files/game_ini.h"
#include "library/graphics/RzGraphicsHardware.h"

std::string SoftwareDrawingNotice(std::int32_t start, std::int32_t softModeFlag,
                                  const std::string& whyNoDevice) {
  const std::string lead = "Drawing in software: ";
  // Tested before the flag, because ApplyStartMarker has already set SoftModeFlag to 1 for such a
  // start and the flag alone would hide the cause.
  if (start == 1) {
    return lead +
           "the last start did not finish (Start=1 in Game.ini), so this start and the later ones draw in "
           "software (SoftModeFlag=1 in Game.ini; set it to 0 to draw on the hardware again).\n";
  }
  if (softModeFlag == 1) return lead + "SoftModeFlag=1 in Game.ini (set it to 0 to draw on the hardware).\n";
  if (!whyNoDevice.empty()) return lead + whyNoDevice + ".\n";
  return "";
}

void ReportSoftwareDrawing(std::int32_t start) {
  const std::string notice =
      SoftwareDrawingNotice(start, g_GameIni.SoftModeFlag, RuZiv::Graphics_Hardware_WhyNoDevice());
  if (!notice.empty()) std::fputs(notice.c_str(), stderr);
}
