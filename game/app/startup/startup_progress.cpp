/*
 * Builds the title anew from the message and four squares on each call, so step 1 shows one filled
 * and three open.
 */
#include "game/app/startup/startup_progress.h"

#include <string>

#include "game/messages/message_lookup.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"

namespace {

constexpr std::int32_t kProgressSteps = 4;

}  // namespace

void ShowStartupProgress(std::int32_t step) {
  std::string title = std::string(LookupMessage("起動中です、初期化処理を行っています")) + " ";
  for (std::int32_t i = 0; i < step; ++i) title += LookupMessage("■ ");
  for (std::int32_t i = step; i < kProgressSteps; ++i) title += LookupMessage("□ ");
  RuZiv::Window_SetTitleForward(title.c_str());
  // Lets the window handle its waiting messages between the long steps.
  RuZiv::Library_PumpMessages();
}
