#pragma once
// The file names of the string command's file operators: which may be used,
// and the reports of those that may not.

#include <optional>
#include <string>

// Reports a name refused because it lies outside the game's folders, in test
// play only (elsewhere the refusal is silent).
void ReportOutsideName();

// Whether the name holds ":" or "..", the forms of a name that leaves the
// game folder that the command has always refused by their text.
bool HasClimbingForm(const std::string& name);

// The path by which the command reads (or writes) the file or folder
// `name`, when it may: the name has no climbing form and lies inside the
// game's folders (GamePathToOpen, game_file_access.h). None for a refused
// name, which is reported.
std::optional<std::string> UsablePath(const std::string& name, bool forWriting);

// The same for a search pattern, whose last name may hold the wildcards "*"
// and "?": then the folder it searches must be usable, and the pattern is
// that folder's path with the last name.
std::optional<std::string> UsablePatternPath(const std::string& pattern);

// The two rules below look at the name as the game gave it and at the path
// it is written by (UsablePath) below the game folder, which spells the
// names as they are on disk, every link followed: "BasicData.\a.dat" and a
// link to BasicData write into BasicData too.

// Whether a written file would be game data: a ".dat" or ".project" file in a
// folder named BasicData (letters in any case). Reported with the name.
bool IsRefusedGameDataName(const std::string& name, const std::string& path);

// Whether a file written from Base64 text could become code or settings that
// something loads: a name holding ".exe", ".doc", ".pdf", ".xls", ".zip",
// ".7z" or ".lnk" anywhere, or one of whose extensions names a program,
// library, script or settings file, or the archive-key file. Reported with
// the name.
bool IsRefusedBase64Name(const std::string& name, const std::string& path);
