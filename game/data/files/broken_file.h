#pragma once
// What happens to a data or save file whose check byte does not match: it is
// renamed so that it is not read again, the player is told, and the program
// ends.

#include <cstdint>
#include <string>
#include <string_view>

// How many names SetAsideFile tries: `path` + suffix, then one more "x"
// each time a name is taken.
inline constexpr std::int32_t kBrokenFileNameTries = 64;

// Renames `path` to `path` + `suffix`, adding "x" while the new name is
// taken. Gives up after kBrokenFileNameTries names, or at once when the file
// cannot be renamed for another reason (it lies in an archive, the folder is
// read-only). Returns the new name, or an empty text when it gave up.
std::string SetAsideFile(std::string_view path, std::string_view suffix);
// SetAsideFile with the suffix ".broken".
std::string SetAsideBrokenFile(std::string_view path);

// Sets the file aside, reports it through the error report and ends the
// program with exit code 1.
[[noreturn]] void FailDataFileCheck(std::string_view path);
