#pragma once
// The error log: every error report's lines, kept in a text file in the
// current folder (the game folder while the game runs) so that the author can
// read them after the run. It is deleted at every start.

#include <string_view>

inline constexpr char kErrorLogFileName[] = "Game_ErrorLog.txt";

// Appends `text` and "\r\n" through a text-mode file, so a line ends on disk
// in the bytes 0D 0D 0A, as the game's logs always have. When the log cannot
// be opened it is deleted and created anew and the line written to the new
// file if possible; the result is then false either way.
bool AppendErrorLog(std::string_view text);

// Deletes the error log; true whether or not there was one.
bool DeleteErrorLog();
