#pragma once
// Wildcard searches of an archive directory. Patterns and names compare
// upper-cased; results show the names as stored.

#include <cstddef>
#include <cstdint>
#include <string>

#include "library/file/archive/RzArchive_Reader.h"
#include "library/file/files/RzFileFindInfo.h"

namespace RuZiv {

struct RzaFindState {
  RzaReader* reader = nullptr;
  std::string pattern;  // upper-cased
  std::uint64_t directory = 0;
  std::uint64_t nextIndex = 0;
};

// "?" matches one character; a run of "*" matches up to the first
// occurrence of the pattern's next character (no backtracking). 0 match;
// -1 no match.
int Rza_MatchWildcard(const char* name, const char* pattern, const RzaReader& reader);
// Splits path at its last "\\", "/" or ":" (the separator dropped); without
// one the directory is empty and the whole path is the pattern.
void Rza_SplitDirectoryAndPattern(const RzaReader& reader, const char* path, std::string* pattern,
                                  std::string* directory);

// The first match of path ("dir/pattern", in the archive's code page), or
// null when nothing matches. Release it with RzaFind_Close.
RzaFindState* RzaFind_First(RzaReader* reader, const char* path, FileFindInfo* info);
// The next match after the last one given. 0; -1 when no more.
int RzaFind_Next(RzaFindState* state, FileFindInfo* info);
void RzaFind_Close(RzaFindState* state);

}  // namespace RuZiv
