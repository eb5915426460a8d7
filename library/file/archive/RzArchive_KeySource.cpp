#include "library/file/archive/RzArchive_KeySource.h"

#include <cstring>

#include "library/file/archive/RzArchive_Key.h"

namespace RuZiv {

namespace {

// Appends the upper-cased copy of a name; false when the name record lies
// outside the head. A name that would pass the limit ends the text (full).
bool AppendName(const RzaHeadTables& tables, std::uint64_t nameOffset, char* text, std::size_t* length,
                bool* full) {
  RzaNameEntry name;
  if (!RzaNameEntry_Read(tables.head, tables.size, nameOffset, &name)) return false;
  const std::size_t copy = static_cast<std::size_t>(name.units) * 4;
  const void* zero = std::memchr(name.upperCased, 0, copy);
  const std::size_t nameLength = zero ? static_cast<const std::uint8_t*>(zero) - name.upperCased : copy;
  if (*length + nameLength + 1 > kRzaKeySourceLimit) {
    *full = true;
    return true;
  }
  std::memcpy(text + *length, name.upperCased, nameLength);
  *length += nameLength;
  return true;
}

}  // namespace

std::int64_t RzaKey_BuildFileKeySource(const RzaDirectoryEntry& directory, const RzaHeadTables& tables,
                                       const RzaFileEntry& member, const char* keyString,
                                       std::size_t keyLength, char text[kRzaKeySourceSize]) {
  std::size_t length = keyLength < kArchiveKeyStringMax ? keyLength : kArchiveKeyStringMax;
  if (length != 0) std::memcpy(text, keyString, length);
  bool full = false;
  bool ok = AppendName(tables, member.nameOffset, text, &length, &full);
  RzaDirectoryEntry current = directory;
  // Every level adds at least one record read; a damaged parent chain that
  // loops is cut off by the level bound.
  for (std::size_t level = 0; ok && !full && current.parentOffset != kRzaNone; ++level) {
    RzaFileEntry own;
    ok = level < kRzaKeySourceLimit &&
         RzaFileEntry_Read(tables.head, tables.size, tables.fileTableOffset, current.fileEntryOffset, &own) &&
         AppendName(tables, own.nameOffset, text, &length, &full) &&
         RzaDirectoryEntry_Read(tables.head, tables.size, tables.directoryTableOffset, current.parentOffset,
                                &current);
  }
  text[length] = 0;
  return ok ? static_cast<std::int64_t>(length) : -1;
}

}  // namespace RuZiv
