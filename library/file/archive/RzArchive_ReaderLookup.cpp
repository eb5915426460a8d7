// Name lookups in an open archive: preparing path components, directory
// changes and finding a file's entry. Names compare by their upper-cased
// copies, so lookups ignore the letter case of a-z.

#include <algorithm>
#include <cstring>

#include "library/file/archive/RzArchive_Member.h"
#include "library/file/archive/RzArchive_Reader.h"
#include "library/file/archive/RzArchive_ReaderWalk.h"

namespace RuZiv {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLeadByte(std::uint32_t codePage, std::uint8_t byte) {
  switch (codePage) {
    case 932:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

// Bytes up to the end of the component that starts at text.
std::size_t ComponentLength(const RzaReader& reader, const char* text, std::size_t length) {
  std::size_t i = 0;
  while (i < length && text[i] != 0 && !IsSeparator(text[i]))
    i += std::min(Rza_CharLength(reader.codePage, text + i), length - i);
  return i;
}

// Walks length bytes of path from the current directory; an empty
// component (a leading or doubled separator) selects the root.
int WalkDirectories(RzaReader* reader, const char* path, std::size_t length, RzaPreparedName* last) {
  std::size_t position = 0;
  while (position < length && path[position] != 0) {
    const std::size_t component = ComponentLength(*reader, path + position, length - position);
    if (component == 0) {
      reader->currentDirectory = 0;
    } else {
      Rza_PrepareNameComponent(path + position, *reader, last);
      if (RzaReader_EnterDirectory(reader, *last) != 0) return -1;
    }
    position += component;
    if (position < length && IsSeparator(path[position])) ++position;
  }
  return 0;
}

}  // namespace

std::size_t Rza_CharLength(std::uint32_t codePage, const char* text) {
  return IsLeadByte(codePage, static_cast<std::uint8_t>(text[0])) && text[1] != 0 ? 2 : 1;
}

std::size_t Rza_PrepareNameComponent(const char* text, const RzaReader& reader, RzaPreparedName* prepared) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  std::uint8_t* out = prepared->bytes;
  std::uint16_t sum = 0;
  std::size_t length = 0;
  // Written while it fits; a longer component is only measured. Bytes below
  // 0x80 are never lead bytes: the common names stay in the first branch.
  for (;;) {
    const std::uint8_t byte = bytes[length];
    std::uint8_t written = byte;
    std::size_t step = 1;
    if (byte < 0x80) {
      if (byte == 0 || byte == '/' || byte == '\\') break;
      if (static_cast<std::uint8_t>(byte - 'a') < 26) written = static_cast<std::uint8_t>(byte - 'a' + 'A');
    } else if (IsLeadByte(reader.codePage, byte) && bytes[length + 1] != 0) {
      step = 2;
      if (length + 2 < kRzaPreparedNameMax) out[length + 1] = bytes[length + 1];
      sum = static_cast<std::uint16_t>(sum + bytes[length + 1]);
    }
    if (length + step < kRzaPreparedNameMax) out[length] = written;
    sum = static_cast<std::uint16_t>(sum + written);
    length += step;
  }
  // Too long for any stored name: a prepared name that matches nothing.
  if (length + 1 > kRzaPreparedNameMax) {
    prepared->units = 0;
    prepared->checkValue = 0;
    return length;
  }
  prepared->units = RzaName_Units(length);
  prepared->checkValue = sum;
  // The zero bytes up to the whole units: one to four of them.
  for (std::size_t i = length; i < std::size_t{prepared->units} * 4; ++i) out[i] = 0;
  return length;
}

int RzaReader_EnterDirectory(RzaReader* reader, const RzaPreparedName& prepared) {
  RzaFileEntry entry;
  if (!RzaReader_FindMember(reader, reader->currentDirectory, prepared, true, &entry)) return -1;
  RzaDirectoryEntry target;
  if (!RzaReader_ReadDirectory(*reader, entry.dataOffset, &target)) return -1;
  reader->currentDirectory = entry.dataOffset;
  return 0;
}

int RzaReader_ChangeDirectory(RzaReader* reader, const char* path, int restoreOnFailure,
                              RzaPreparedName* preparedOut) {
  if (!reader->open || !path) return -1;
  if (std::strcmp(path, ".") == 0) return 0;
  if (std::strcmp(path, "\\") == 0 || std::strcmp(path, "/") == 0) {
    reader->currentDirectory = 0;
    return 0;
  }
  if (std::strcmp(path, "..") == 0) {
    RzaDirectoryEntry directory;
    if (!RzaReader_ReadDirectory(*reader, reader->currentDirectory, &directory) ||
        directory.parentOffset == kRzaNone)
      return -1;
    reader->currentDirectory = directory.parentOffset;
    return 0;
  }
  const std::uint64_t start = reader->currentDirectory;
  RzaPreparedName last;
  const int result = WalkDirectories(reader, path, std::strlen(path), &last);
  if (result != 0 && restoreOnFailure) reader->currentDirectory = start;
  if (preparedOut) *preparedOut = last;
  return result;
}

// One pass over the path: every component but the last is entered as a
// directory (an empty one, from a leading or doubled separator, is the
// root); the last ("map/a.dat/" ends with a.dat) is looked up as a file.
// When the path starts with the folders of the last file found, from the
// same directory, the walk resumes where those led: the same bytes split
// into the same components, and the last of them is entered as before as
// long as more bytes follow.
bool RzaReader_FindEntry(const char* path, RzaReader* reader, RzaFileEntry* entry, std::uint64_t* holderOut) {
  if (!reader->open || !path) return false;
  const std::uint64_t start = reader->currentDirectory;
  RzaFolderMemo& memo = reader->lastFolder;
  const char* component = path;
  const bool resumed = memo.valid && memo.start == start &&
                       std::strncmp(path, memo.path.data(), memo.path.size()) == 0 && path[memo.path.size()] != 0;
  if (resumed) {
    reader->currentDirectory = memo.reached;
    component += memo.path.size();
  }
  bool found = false;
  RzaPreparedName name;
  for (;;) {
    const std::size_t length = Rza_PrepareNameComponent(component, *reader, &name);
    const char* after = component + length;
    if (*after == 0 || after[1] == 0) {
      if (length != 0) found = RzaReader_FindMember(reader, reader->currentDirectory, name, false, entry);
      break;
    }
    if (length == 0) {
      reader->currentDirectory = 0;
    } else if (RzaReader_EnterDirectory(reader, name) != 0) {
      break;
    }
    component = after + 1;
  }
  const auto folders = static_cast<std::size_t>(component - path);
  if (found && folders != 0 && !(resumed && folders == memo.path.size())) {
    memo.valid = true;
    memo.start = start;
    memo.path.assign(path, folders);
    memo.reached = reader->currentDirectory;
  }
  if (found && holderOut) *holderOut = reader->currentDirectory;
  reader->currentDirectory = start;
  return found;
}

int RzaReader_GetMemberImage(RzaReader* reader, const char* name, std::uint64_t* position,
                             std::uint64_t* size) {
  RzaFileEntry entry;
  std::uint64_t holder, start, length;
  if (!reader->inMemory || !RzaReader_FindEntry(name, reader, &entry, &holder) ||
      !RzaReader_StoredRegion(*reader, entry, reader->imageSize, &start, &length))
    return -1;
  *position = start;
  *size = entry.dataSize;
  return 0;
}

}  // namespace RuZiv
