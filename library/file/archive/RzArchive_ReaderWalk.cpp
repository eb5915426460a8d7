// Table records, name matching, member keys and whole-image scrambling.

#include "library/file/archive/RzArchive_ReaderWalk.h"

#include <cstring>
#include <functional>
#include <unordered_set>

#include "library/file/archive/RzArchive_Member.h"

namespace RuZiv {

bool RzaReader_ReadDirectory(const RzaReader& reader, std::uint64_t offset, RzaDirectoryEntry* directory) {
  return RzaDirectoryEntry_Read(reader.head.data(), reader.head.size(), reader.header.directoryTableOffset,
                                offset, directory);
}

bool RzaReader_ReadMember(const RzaReader& reader, const RzaDirectoryEntry& directory, std::uint64_t index,
                          RzaFileEntry* entry) {
  if (index >= directory.memberCount) return false;
  const std::uint64_t limit = reader.head.size() / kRzaFileEntrySize + 1;
  if (index > limit) return false;
  const std::uint64_t offset = directory.firstMemberOffset + index * kRzaFileEntrySize;
  if (offset < directory.firstMemberOffset) return false;
  return RzaFileEntry_Read(reader.head.data(), reader.head.size(), reader.header.fileTableOffset, offset,
                           entry);
}

bool RzaReader_NameMatches(const RzaReader& reader, const RzaFileEntry& entry,
                           const RzaPreparedName& prepared) {
  RzaNameEntry name;
  if (!RzaNameEntry_Read(reader.head.data(), reader.head.size(), entry.nameOffset, &name)) return false;
  return name.units == prepared.units && name.checkValue == prepared.checkValue &&
         std::memcmp(name.upperCased, prepared.bytes, std::size_t{prepared.units} * 4) == 0;
}

bool RzaReader_MemberKey(const RzaReader& reader, std::uint64_t holderOffset, const RzaFileEntry& entry,
                         RzaKey* key) {
  RzaDirectoryEntry holder;
  if (!RzaReader_ReadDirectory(reader, holderOffset, &holder)) return false;
  char text[kRzaKeySourceSize];
  const std::int64_t length =
      RzaKey_BuildFileKeySource(holder, reader.tables, entry, reader.keyString, reader.keyLength, text);
  if (length < 0) return false;
  RzaKey_Derive(static_cast<std::size_t>(length), text, key);
  return true;
}

bool RzaReader_StoredRegion(const RzaReader& reader, const RzaFileEntry& entry, std::uint64_t archiveSize,
                            std::uint64_t* start, std::uint64_t* length) {
  const std::uint64_t stored = RzaMember_StoredSize(entry, reader.header.huffmanKilobytes);
  if (stored == kRzaNone) return false;
  const std::uint64_t begin = reader.header.dataStart + entry.dataOffset;
  if (begin < reader.header.dataStart || begin > archiveSize || stored > archiveSize - begin) return false;
  *start = begin;
  *length = stored;
  return true;
}

namespace {

using FileVisitor = std::function<void(std::uint64_t holderOffset, const RzaFileEntry& entry)>;

// One walk of the directory tree from the root. Each directory record and
// each file-table entry may be met once: a record met again belongs to two
// folders (or the tree loops), and walking it again would repeat its whole
// subtree, so the table is damaged. A record that cannot be read ends its
// directory's walk, as it ends lookups there.
class TreeWalk {
 public:
  TreeWalk(const RzaReader& reader, const FileVisitor& visit) : reader_(reader), visit_(visit) {}

  bool Directory(std::uint64_t offset, int depth) {
    if (depth > kRzaMaxDirectoryDepth || !directories_.insert(offset).second) return false;
    RzaDirectoryEntry directory;
    if (!RzaReader_ReadDirectory(reader_, offset, &directory)) return true;
    for (std::uint64_t i = 0; i < directory.memberCount; ++i) {
      RzaFileEntry entry;
      if (!RzaReader_ReadMember(reader_, directory, i, &entry)) return true;
      if (!entries_.insert(directory.firstMemberOffset + i * kRzaFileEntrySize).second) return false;
      if ((entry.attributes & kRzaAttributeDirectory) == 0) {
        visit_(offset, entry);
      } else if (!Directory(entry.dataOffset, depth + 1)) {
        return false;
      }
    }
    return true;
  }

 private:
  const RzaReader& reader_;
  const FileVisitor& visit_;
  std::unordered_set<std::uint64_t> directories_;
  std::unordered_set<std::uint64_t> entries_;
};

bool WalkFiles(const RzaReader& reader, const FileVisitor& visit) {
  return TreeWalk(reader, visit).Directory(0, 0);
}

}  // namespace

bool RzaReader_CheckTree(const RzaReader& reader) {
  return WalkFiles(reader, [](std::uint64_t, const RzaFileEntry&) {});
}

bool RzaReader_UnscrambleAll(RzaReader* reader) {
  if (!reader->image || reader->notScrambled || !RzaReader_CheckTree(*reader)) return false;
  // A member that cannot be served (its bytes outside the image, its key
  // records damaged) stays as it is; opening it fails in every mode.
  return WalkFiles(*reader, [reader](std::uint64_t holder, const RzaFileEntry& entry) {
    std::uint64_t start, length;
    RzaKey key;
    if (entry.dataSize == 0 || !RzaReader_StoredRegion(*reader, entry, reader->imageSize, &start, &length) ||
        !RzaReader_MemberKey(*reader, holder, entry, &key))
      return;
    RzaMember_Xor(reader->image + start, static_cast<std::size_t>(length), key, entry.dataSize);
  });
}

}  // namespace RuZiv
