#pragma once
// The file names of the string command's file operators: which may be used,
// and the reports of those that may not.

#include <string>

// Reports a name refused because it lies outside the game's folders, in test
// play only (elsewhere the refusal is silent).
void ReportOutsideName();

// Whether the name holds ":" or "..", the forms of a name that leaves the
// game folder that the command has always refused by their text.
bool HasClimbingForm(const std::string& name);

// Whether the command may read (or write) the file or folder `name`: it has
// no climbing form and lies inside the game's folders (game_file_access.h).
// A refused name is reported.
bool IsUsableName(const std::string& name, bool forWriting);

// The same for a search pattern, whose last name may hold the wildcards "*"
// and "?": then the folder it searches must be usable.
bool IsUsablePattern(const std::string& pattern);

// Whether a written file would be game data: a ".dat" or ".project" file in a
// folder named BasicData (letters in any case). Reported.
bool IsRefusedGameDataName(const std::string& name);

// Whether a file written from Base64 text could become code or settings that
// something loads: a name holding ".exe", ".doc", ".pdf", ".xls", ".zip",
// ".7z" or ".lnk" anywhere, or one of whose extensions names a program,
// library, script or settings file, or the archive-key file. Reported.
bool IsRefusedBase64Name(const std::string& name);
