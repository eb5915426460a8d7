#pragma once
// The player's command line: its words as the process got them.
//
// The editor starts a test play with "Test_Of_Main", may name another data
// folder with "-b <folder>" and may ask for the debug window with
// "Use_Debug_Window". Words of any length and any number are taken; only
// the first 40 are looked at, and the look stops at the first empty word.

#include <cstdint>
#include <string>
#include <vector>

struct CommandLineOptions {
  // 1 for a test play.
  std::int32_t testPlay = 0;
  // The data folder relative to the program's folder, ending in "/".
  std::string baseFolder = "Data/";
  // The debug window was asked for (it opens only in window mode).
  bool debugWindow = false;

  bool operator==(const CommandLineOptions&) const = default;
};

CommandLineOptions ReadCommandLine(const std::vector<std::string>& words);

// The words joined by single blanks.
std::string JoinCommandLine(const std::vector<std::string>& words);

// The process's arguments (UTF-8 on this system) as the game's text (CP932);
// a word with a character CP932 lacks is kept as it came.
std::vector<std::string> CommandLineWordsFromArguments(int argc, const char* const* argv);
