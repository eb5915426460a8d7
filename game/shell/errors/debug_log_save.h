#pragma once
// The debug window's save: the whole debug log written to DebugLog.txt in
// the current folder (the game folder) and opened with its default program.

// Writes the log with "\r\n" line ends and backslashes (a write failure
// shows its own message box; the file is still opened), opens the file and
// reports the save through the error report, which also logs it.
void SaveDebugLog();
