// Table records, name matching, member keys and whole-image scrambling.

#include "library/file/RzArchive_ReaderWalk.h"

#include <cstring>
#include <functional>

#include "library/file/RzArchive_Member.h"

namespace RuZiv {

bool RzaReader_ReadDirectory(const RzaReader& reader, std::uint64_t offset, RzaDirectoryEntry* directory) {
  return RzaDirectoryEntry_Read(reader.head.data(), reader.head.size(), reader.header.directoryTableOffset,
                                offset, directory);
}

bool RzaReader_ReadMember(const RzaReader& reader, const RzaDirectoryEntry& directory, std::uint64_t index,
                          RzaFileEntry* entry) {
  if (index >= directory.memberCount) return false;
  const std::uint64_t limit = reader.head.size() / kRzaFileEntrySize + 1;
  // memberCount comes from the archive and may be damaged, so the index is also held to what the
  // head could contain. That keeps the product below from overflowing.
  if (index > limit) return false;
  const std::uint64_t offset = directory.firstMemberOffset + index * kRzaFileEntrySize;
  // Unsigned addition wraps, so a huge firstMemberOffset shows up as a sum smaller than itself.
  if (offset < directory.firstMemberOffset) return false;
  return RzaFileEntry_Read(reader.head.data(), reader.head.size(), reader.header.fileTableOffset, offset,
                           entry);
}

bool RzaReader_NameMatches(const RzaReader& reader, const RzaFileEntry& entry,
                           const RzaPreparedName& prepared) {
  RzaNameEntry name;
  if (!RzaNameEntry_Read(reader.head.data(), reader.head.size(), entry.nameOffset, &name)) return false;
  // memcmp runs only once the unit counts agree, so both texts have the same length. A unit is 4
  // bytes: 3 units compare 12.
  return name.units == prepared.units && name.checkValue == prepared.checkValue &&
         std::memcmp(name.upperCased, prepared.bytes, std::size_t{prepared.units} * 4) == 0;
}

// The key text depends on the directory holding the member as well as on the entry, so callers
// pass that directory's offset and its record is read again here.
bool RzaReader_MemberKey(const RzaReader& reader, std::uint64_t holderOffset, const RzaFileEntry& entry,
                         RzaKey* key) {
  RzaDirectoryEntry holder;
  if (!RzaReader_ReadDirectory(reader, holderOffset, &holder)) return false;
  char text[kRzaKeySourceSize];
  const std::int64_t length =
      RzaKey_BuildFileKeySource(holder, reader.tables, entry, reader.keyString, reader.keyLength, text);
  // Must be caught before the cast to size_t turns a negative length into a huge one.
  if (length < 0) return false;
  RzaKey_Derive(static_cast<std::size_t>(length), text, key);
  return true;
}

bool RzaReader_StoredRegion(const RzaReader& reader, const RzaFileEntry& entry, std::uint64_t archiveSize,
                            std::uint64_t* start, std::uint64_t* length) {
  const std::uint64_t stored = RzaMember_StoredSize(entry, reader.header.huffmanKilobytes);
  if (stored == kRzaNone) return false;
  const std::uint64_t begin = reader.header.dataStart + entry.dataOffset;
  // The first test catches a wrapped sum. Subtracting begin, by then at most archiveSize, cannot
  // wrap: with 1000 bytes and begin 900, 100 stored bytes pass and 101 fail.
  if (begin < reader.header.dataStart || begin > archiveSize || stored > archiveSize - begin) return false;
  *start = begin;
  *length = stored;
  return true;
}

namespace {

using MemberVisitor = std::function<bool(std::uint64_t holderOffset, const RzaFileEntry& entry)>;

// Goes depth first and stops at the first unreadable record or false from visit. The visitor also
// gets the offset of the holding directory, which RzaReader_MemberKey needs.
bool WalkFiles(const RzaReader& reader, std::uint64_t directoryOffset, int depth,
               const MemberVisitor& visit) {
  if (depth > kRzaMaxDirectoryDepth) return false;
  RzaDirectoryEntry directory;
  if (!RzaReader_ReadDirectory(reader, directoryOffset, &directory)) return false;
  for (std::uint64_t i = 0; i < directory.memberCount; ++i) {
    RzaFileEntry entry;
    if (!RzaReader_ReadMember(reader, directory, i, &entry)) return false;
    // For a subdirectory, dataOffset locates its directory record, not stored bytes.
    const bool ok = (entry.attributes & kRzaAttributeDirectory)
                        ? WalkFiles(reader, entry.dataOffset, depth + 1, visit)
                        : visit(directoryOffset, entry);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool RzaReader_UnscrambleAll(RzaReader* reader) {
  if (!reader->image || reader->notScrambled) return false;
  // Dry run over the whole tree: each region and key is tried before xorRegion changes the first
  // byte, so damage found late cannot leave the image half converted.
  const auto checkRegion = [reader](std::uint64_t holder, const RzaFileEntry& entry) {
    std::uint64_t start, length;
    RzaKey key;
    return entry.dataSize == 0 ||
           (RzaReader_StoredRegion(*reader, entry, reader->imageSize, &start, &length) &&
            RzaReader_MemberKey(*reader, holder, entry, &key));
  };
  if (!WalkFiles(*reader, 0, 0, checkRegion)) return false;
  const auto xorRegion = [reader](std::uint64_t holder, const RzaFileEntry& entry) {
    if (entry.dataSize == 0) return true;
    std::uint64_t start, length;
    RzaKey key;
    // The results go unchecked because checkRegion has already seen both calls succeed for this
    // entry.
    RzaReader_StoredRegion(*reader, entry, reader->imageSize, &start, &length);
    RzaReader_MemberKey(*reader, holder, entry, &key);
    RzaMember_Xor(reader->image + start, static_cast<std::size_t>(length), key, entry.dataSize);
    return true;
  };
  return WalkFiles(*reader, 0, 0, xorRegion);
}

}  // namespace RuZiv
