// Wildcard searches: the members of a directory in order, then "." and,
// below the root, "..".

#include "library/file/archive/RzArchive_ReaderFind.h"

#include <algorithm>
#include <cstring>

#include "library/core/window/RzWindow.h"
#include "library/file/archive/RzArchive_ReaderWalk.h"
#include "platform/win32/system/codepage.h"

namespace RuZiv {

namespace {

// Upper-cases the single-byte letters a-z; multi-byte characters stay.
std::string UpperCased(const RzaReader& reader, const char* text, std::size_t length) {
  std::string result;
  for (std::size_t i = 0; i < length && text[i] != 0;) {
    // Steps by whole characters because the second byte of a two-byte character can have the value
    // of a letter a-z, and changing it would make another character.
    const std::size_t step = Rza_CharLength(reader.codePage, text + i);
    if (step == 1 && text[i] >= 'a' && text[i] <= 'z') {
      result += static_cast<char>(text[i] - 'a' + 'A');
    } else {
      result.append(text + i, step);
    }
    i += step;
  }
  return result;
}

bool SameCharacter(const char* a, const char* b, std::size_t length) {
  return std::memcmp(a, b, length) == 0;
}

bool OnlyStars(const char* pattern) {
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

void ToCalendar(std::uint64_t time, CalendarTime* calendar) {
  // FILETIME takes the low 32 bits first, then the high 32.
  const win32::FILETIME fileTime{static_cast<win32::DWORD>(time), static_cast<win32::DWORD>(time >> 32)};
  *calendar = CalendarTime{};
  System_FileTimeToCalendar(&fileTime, calendar);
}

void FillDotEntry(const char16_t* name, FileFindInfo* info) {
  *info = FileFindInfo{};
  // The extra unit copies the terminating zero.
  std::char_traits<char16_t>::copy(info->name, name, std::char_traits<char16_t>::length(name) + 1);
  info->isDirectory = 1;
}

// The stored name in UTF-16, cut to what the search record holds (never
// between the halves of a surrogate pair).
bool ConvertName(const RzaReader& reader, const RzaNameEntry& name, char16_t (&out)[kFindNameUnits]) {
  const auto* text = reinterpret_cast<const char*>(name.stored);
  // Names are zero-padded to 4-byte units and may fill them with no zero at the end, so the count
  // bounds the scan: a five-byte name in two units is found to be 5 long, not 8.
  const int length = static_cast<int>(strnlen(text, std::size_t{name.units} * 4));
  out[0] = 0;
  // MultiByteToWideChar treats a zero length as an error, so an empty name is answered here.
  if (length == 0) return true;
  // The first call only measures; the second must then write exactly that many units.
  const int needed = win32::MultiByteToWideChar(reader.codePage, 0, text, length, nullptr, 0);
  if (needed <= 0) return false;
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  if (win32::MultiByteToWideChar(reader.codePage, 0, text, length, wide.data(), needed) != needed)
    return false;
  // One unit is kept back for the terminating zero.
  std::size_t units = std::min<std::size_t>(wide.size(), kFindNameUnits - 1);
  // A cut right after a high surrogate would leave half a character, so that unit is dropped too.
  if (units < wide.size() && wide[units - 1] >= 0xD800 && wide[units - 1] <= 0xDBFF) --units;
  std::char_traits<char16_t>::copy(out, wide.data(), units);
  out[units] = 0;
  return true;
}

bool FillMember(const RzaReader& reader, const RzaFileEntry& entry, const RzaNameEntry& name,
                FileFindInfo* info) {
  *info = FileFindInfo{};
  if (!ConvertName(reader, name, info->name)) return false;
  info->isDirectory = (entry.attributes & kRzaAttributeDirectory) ? 1 : 0;
  // This is the decoded size of the member, not the bytes it takes up in the archive.
  info->size = entry.dataSize;
  ToCalendar(entry.creationTime, &info->creationTime);
  ToCalendar(entry.lastWriteTime, &info->lastWriteTime);
  return true;
}

}  // namespace

// Walks both strings forward once, a character at a time. A star settles for the first occurrence
// of the character after it and uses it up, so "*AB" does not match "AAB": the star stops at the
// first A, and B then meets the second A.
int Rza_MatchWildcard(const char* name, const char* pattern, const RzaReader& reader) {
  const std::uint32_t codePage = reader.codePage;
  while (*pattern != 0) {
    if (*pattern == '*') {
      while (*pattern == '*') ++pattern;
      // Stars at the end accept whatever is left of the name, even nothing.
      if (*pattern == 0) return 0;
      const std::size_t wanted = Rza_CharLength(codePage, pattern);
      bool found = false;
      while (*name != 0 && !found) {
        const std::size_t step = Rza_CharLength(codePage, name);
        found = step == wanted && SameCharacter(name, pattern, step);
        name += step;
      }
      if (!found) return -1;
      pattern += wanted;
      continue;
    }
    // The name has run out, so the rest of the pattern must be able to match nothing: "AB" still
    // matches "AB**".
    if (*name == 0) return OnlyStars(pattern) ? 0 : -1;
    const std::size_t nameStep = Rza_CharLength(codePage, name);
    const std::size_t patternStep = Rza_CharLength(codePage, pattern);
    // A "?" takes one whole character of either byte length, which is why name and pattern advance
    // by their own steps.
    if (*pattern != '?' && (nameStep != patternStep || !SameCharacter(name, pattern, nameStep))) return -1;
    name += nameStep;
    pattern += patternStep;
  }
  return *name == 0 ? 0 : -1;
}

void Rza_SplitDirectoryAndPattern(const RzaReader& reader, const char* path, std::string* pattern,
                                  std::string* directory) {
  std::size_t split = std::string::npos;
  for (std::size_t i = 0; path[i] != 0;) {
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') split = i;
    i += Rza_CharLength(reader.codePage, path + i);
  }
  if (split == std::string::npos) {
    directory->clear();
    *pattern = path;
  } else {
    directory->assign(path, split);
    *pattern = path + split + 1;
  }
}

RzaFindState* RzaFind_First(RzaReader* reader, const char* path, FileFindInfo* info) {
  if (!reader->open || !path) return nullptr;
  std::string pattern, directory;
  Rza_SplitDirectoryAndPattern(*reader, path, &pattern, &directory);
  // ChangeDirectory moves the reader's current directory, so it is saved here and put back on
  // success and failure alike.
  const std::uint64_t start = reader->currentDirectory;
  if (!directory.empty()) {
    directory = UpperCased(*reader, directory.c_str(), directory.size());
    if (RzaReader_ChangeDirectory(reader, directory.c_str(), 1, nullptr) != 0) {
      reader->currentDirectory = start;
      return nullptr;
    }
  }
  // The state keeps the directory's offset, so later calls do not depend on the reader's current
  // directory. It also keeps the reader pointer, so the reader must outlive the search.
  auto* state = new RzaFindState{reader, UpperCased(*reader, pattern.c_str(), pattern.size()),
                                 reader->currentDirectory, 0};
  reader->currentDirectory = start;
  if (RzaFind_Next(state, info) != 0) {
    // With no first match the state is freed here, and the caller has nothing to close.
    delete state;
    return nullptr;
  }
  return state;
}

int RzaFind_Next(RzaFindState* state, FileFindInfo* info) {
  const RzaReader& reader = *state->reader;
  RzaDirectoryEntry directory;
  if (!RzaReader_ReadDirectory(reader, state->directory, &directory)) return -1;
  const bool root = directory.parentOffset == kRzaNone;
  // Three members below the root make five entries: 0 to 2 are members, 3 is "." and 4 is "..".
  // The root has no parent and so no "..".
  const std::uint64_t entries = directory.memberCount + (root ? 1 : 2);
  // i refers to nextIndex in the state, so progress lasts between calls. Returning a match skips
  // the loop's own increment, so those paths advance it first; otherwise the next call would give
  // the same entry again.
  for (std::uint64_t& i = state->nextIndex; i < entries; ++i) {
    if (i >= directory.memberCount) {
      const char* dots = i == directory.memberCount ? "." : "..";
      if (Rza_MatchWildcard(dots, state->pattern.c_str(), reader) != 0) continue;
      FillDotEntry(i == directory.memberCount ? u"." : u"..", info);
      ++i;
      return 0;
    }
    RzaFileEntry entry;
    RzaNameEntry name;
    // An unreadable record ends the search without advancing, so a further call stops at the same
    // member.
    if (!RzaReader_ReadMember(reader, directory, i, &entry) ||
        !RzaNameEntry_Read(reader.head.data(), reader.head.size(), entry.nameOffset, &name))
      return -1;
    // The match needs a zero-terminated string, which a name filling all its units does not have
    // in the head.
    const std::string upper(
        reinterpret_cast<const char*>(name.upperCased),
        strnlen(reinterpret_cast<const char*>(name.upperCased), std::size_t{name.units} * 4));
    if (Rza_MatchWildcard(upper.c_str(), state->pattern.c_str(), reader) != 0) continue;
    if (!FillMember(reader, entry, name, info)) return -1;
    ++i;
    return 0;
  }
  return -1;
}

void RzaFind_Close(RzaFindState* state) { delete state; }

}  // namespace RuZiv
