/*
 * Shows message boxes and records each one.
 */
#include "game/shell/errors/startup_message_box.h"

#include "platform/win32/windows/message_box.h"

namespace {

std::vector<StartupMessage>& Shown() {
  // Created on first use, so a box shown during static initialisation finds a ready list.
  static std::vector<StartupMessage> shown;
  return shown;
}

}  // namespace

void ShowStartupMessageBox(const std::string& text, const std::string& caption,
                           StartupMessageButtons buttons) {
  // Recorded before the call that blocks until the player answers, so an open box is already
  // listed.
  Shown().push_back(StartupMessage{text, caption, buttons});
  win32::MessageBoxA(nullptr, text.c_str(), caption.c_str(),
                     buttons == StartupMessageButtons::kOkCancel ? win32::MB_OKCANCEL : win32::MB_OK);
}

const std::vector<StartupMessage>& ShownStartupMessages() { return Shown(); }

void ClearShownStartupMessages() { Shown().clear(); }
