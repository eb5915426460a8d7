#include "game/shell/errors/startup_message_box.h"

#include <cstdio>

namespace {

std::vector<StartupMessage>& Shown() {
  static std::vector<StartupMessage> shown;
  return shown;
}

}  // namespace

void ShowStartupMessageBox(const std::string& text, const std::string& caption,
                           StartupMessageButtons buttons) {
  Shown().push_back(StartupMessage{text, caption, buttons});
  std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
}

const std::vector<StartupMessage>& ShownStartupMessages() { return Shown(); }

void ClearShownStartupMessages() { Shown().clear(); }
