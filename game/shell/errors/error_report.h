#pragma once
// The error report. Errors in the game's scripts and data never stop the
// player: the code that finds one describes it in three lines (as a rule the
// message, the processing point and an empty line) and hands them to
// ReportError, which writes them to the error log, shows them over the game
// screen, copies them to the debug log and waits until the player confirms.

#include <string>

// The part of a report that needs the game window. The graphics front end
// installs one; without it a report is written to the logs and returns at once.
class ErrorReportScreen {
 public:
  virtual ~ErrorReportScreen() = default;
  // Whether the library has posted the close of its window (the program is ending).
  virtual bool IsWindowClosePosted() = 0;
  // Draws the three lines over a dark band across the game screen and flips.
  virtual void Show(const std::string& line1, const std::string& line2, const std::string& line3) = 0;
  // Waits until the player confirms, then restores the default font size.
  // False when the library ends meanwhile.
  virtual bool WaitForConfirmation() = 0;
};

// Makes `screen` the screen of every later report; null leaves reports
// without one. The caller keeps ownership.
void SetErrorReportScreen(ErrorReportScreen* screen);

// Reports a run-time error. Dropped without a trace outside the map scene
// (scene state not above 0) and while a return to the title is pending.
// Returns normally, also when the game is ending (the scene state is then -1
// and the frame's command budget used up), and the caller goes on.
void ReportError(std::string line1, std::string line2, std::string line3);
