#pragma once
// Message boxes of the start-up. Until the game screen exists, data files
// that cannot be read are reported in a message box without an owner window;
// the player's answer is never used.
//
// Each box is also kept in a list that the tests read.

#include <string>
#include <vector>

enum class StartupMessageButtons { kOk, kOkCancel };

struct StartupMessage {
  std::string text;     // Shift-JIS
  std::string caption;  // Shift-JIS
  StartupMessageButtons buttons = StartupMessageButtons::kOk;
};

void ShowStartupMessageBox(const std::string& text, const std::string& caption,
                           StartupMessageButtons buttons = StartupMessageButtons::kOk);

// Every box shown so far in this run, oldest first.
const std::vector<StartupMessage>& ShownStartupMessages();
void ClearShownStartupMessages();
