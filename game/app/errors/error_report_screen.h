#pragma once
// The error report on the game screen: the three lines over a dark band
// across the middle of the screen, held until the player confirms.

#include <functional>
#include <string>

#include "game/shell/errors/error_report.h"

// What the wait uses of the world. The defaults pump the layer's messages,
// poll the game input and pause 16 ms; a test gives its own.
struct ReportWaitDevices {
  // Pumps the messages; true once the program must end.
  std::function<bool()> quitRequested;
  // Fills g_GameInput for this round.
  std::function<void()> poll;
  std::function<void()> pause;
};

ReportWaitDevices DefaultReportWaitDevices();

// Polls every 16 ms until the decision key or a left click goes down, or
// one of them is held for more than ten polls; with `functionKeysRun`, F11
// or F12 held ends it too, after their keys have run. False when the
// program must end (the pump reported the end of the library).
bool WaitForConfirmation(const ReportWaitDevices& devices, bool functionKeysRun);

class GameScreenErrorReport : public ErrorReportScreen {
 public:
  explicit GameScreenErrorReport(ReportWaitDevices devices = DefaultReportWaitDevices());

  bool IsWindowClosePosted() override;
  // The band from y 192 to 288 in dark green at 240 of 255 over the screen,
  // the lines in white with the default font at size 10: line 1 at y 200,
  // line 2 at y 234, line 3 at y 260. A first or second line as wide as the
  // screen or wider is cut at half its bytes into two rows 10 pixels apart.
  void Show(const std::string& line1, const std::string& line2, const std::string& line3) override;
  // The wait above with the function keys running; then the default font
  // size goes back to the system state's. False when the program must end.
  bool WaitForConfirmation() override;

 private:
  ReportWaitDevices devices_;
};

// The report screen of the running game, installed by the start-up once the
// library runs.
GameScreenErrorReport& GameErrorReportScreen();
