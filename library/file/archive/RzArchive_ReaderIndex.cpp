// Member lookups by name through a per-directory hash index, so that a
// folder of ten thousand members answers as fast as one of ten. The table
// is open-addressed with a power-of-two size, at most half full, so a probe
// is a mask and a few neighbouring slots; the members' entries are read
// from the head once, when the index is built.

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "library/file/archive/RzArchive_Reader.h"

namespace RuZiv {

namespace {

constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
  hash = (hash ^ value) * kMix;
  return hash ^ (hash >> 29);
}

// Names are whole 4-byte units, mostly one to four of them: taken eight
// bytes at a time, with a last single unit.
std::uint64_t NameHash(bool directory, std::uint16_t checkValue, const std::uint8_t* units, std::uint16_t count) {
  const std::size_t size = std::size_t{count} * 4;
  std::uint64_t hash = Mix(size, std::uint64_t{checkValue} << 1 | (directory ? 1u : 0u));
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, units + at, 8);
    hash = Mix(hash, eight);
  }
  if (at < size) {
    std::uint32_t four;
    std::memcpy(&four, units + at, 4);
    hash = Mix(hash, four);
  }
  return hash;
}

// The slot holding the member with this key, or the free slot where it
// would go.
std::uint32_t* SlotOf(RzaDirectoryIndex& index, std::uint64_t hash, bool directory, std::uint16_t checkValue,
                      const std::uint8_t* units, std::uint16_t count) {
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
    std::uint32_t& slot = index.slots[at];
    if (slot == 0) return &slot;
    const RzaIndexedMember& member = index.members[slot - 1];
    if (member.hash == hash && member.directory == directory && member.checkValue == checkValue &&
        member.units == count && std::memcmp(member.upperCased, units, std::size_t{count} * 4) == 0)
      return &slot;
  }
}

std::unique_ptr<RzaDirectoryIndex> BuildIndex(const RzaReader& reader, const RzaDirectoryEntry& directory) {
  auto index = std::make_unique<RzaDirectoryIndex>();
  std::vector<RzaIndexedMember> read;
  for (std::uint64_t i = 0; i < directory.memberCount && read.size() < std::numeric_limits<std::uint32_t>::max() / 2;
       ++i) {
    RzaFileEntry entry;
    if (!RzaReader_ReadMember(reader, directory, i, &entry)) break;
    RzaNameEntry name;
    if (!RzaNameEntry_Read(reader.head.data(), reader.head.size(), entry.nameOffset, &name)) continue;
    const bool isDirectory = (entry.attributes & kRzaAttributeDirectory) != 0;
    read.push_back({NameHash(isDirectory, name.checkValue, name.upperCased, name.units), isDirectory,
                    name.checkValue, name.units, name.upperCased, entry});
  }
  index->slots.assign(std::bit_ceil(std::max<std::size_t>(2 * read.size(), 8)), 0);
  for (const RzaIndexedMember& member : read) {
    std::uint32_t* slot =
        SlotOf(*index, member.hash, member.directory, member.checkValue, member.upperCased, member.units);
    if (*slot != 0) continue;  // a later member of the same name: a scan finds the first
    index->members.push_back(member);
    *slot = static_cast<std::uint32_t>(index->members.size());
  }
  return index;
}

// The index of the directory at offset, built at its first use; null when
// its record cannot be read.
RzaDirectoryIndex* IndexOf(RzaReader* reader, std::uint64_t offset) {
  RzaDirectoryIndexes& indexes = reader->directoryIndexes;
  const bool onRecord = offset % kRzaDirectoryEntrySize == 0;
  const std::uint64_t record = offset / kRzaDirectoryEntrySize;
  if (onRecord && record < indexes.byRecord.size() && indexes.byRecord[record])
    return indexes.byRecord[record].get();
  if (!onRecord) {
    const auto found = indexes.offRecord.find(offset);
    if (found != indexes.offRecord.end()) return found->second.get();
  }
  RzaDirectoryEntry directory;
  if (!RzaReader_ReadDirectory(*reader, offset, &directory)) return nullptr;
  // A readable record lies inside the head, so record stays below the
  // head's size over the record size.
  std::unique_ptr<RzaDirectoryIndex>* target = nullptr;
  if (onRecord) {
    if (record >= indexes.byRecord.size()) indexes.byRecord.resize(static_cast<std::size_t>(record) + 1);
    target = &indexes.byRecord[static_cast<std::size_t>(record)];
  } else {
    target = &indexes.offRecord[offset];
  }
  *target = BuildIndex(*reader, directory);
  return target->get();
}

}  // namespace

bool RzaReader_FindMember(RzaReader* reader, std::uint64_t directoryOffset, const RzaPreparedName& prepared,
                          bool directory, RzaFileEntry* entry) {
  RzaDirectoryIndex* index = IndexOf(reader, directoryOffset);
  if (index == nullptr) return false;
  const std::uint64_t hash = NameHash(directory, prepared.checkValue, prepared.bytes, prepared.units);
  const std::uint32_t slot =
      *SlotOf(*index, hash, directory, prepared.checkValue, prepared.bytes, prepared.units);
  if (slot == 0) return false;
  *entry = index->members[slot - 1].entry;
  return true;
}

}  // namespace RuZiv
