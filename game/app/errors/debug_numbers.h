#pragma once
// A developer's aid: three numbers shown in the middle of the game screen,
// held there as an error report is until the player confirms.

#include <cstdint>

#include "game/app/errors/error_report_screen.h"

// Shows "a   b   c" in white with the default font at size 12, centred
// across the game screen with its top at the middle row, also in the
// layer's on-screen log, and flips. Then waits as the error report does,
// without the function keys: when the program must end meanwhile, the game
// shuts down if its window was closed, and the scene ends in any case.
// Afterwards the on-screen log is cleared and the default font size goes
// back to the system state's.
void ShowDebugNumbers(std::int32_t a, std::int32_t b, std::int32_t c,
                      const ReportWaitDevices& devices = DefaultReportWaitDevices());
