// Member lookups by name through a per-directory hash index, so that a
// folder of ten thousand members answers as fast as one of ten. The index
// keys hold everything a name comparison looks at (kind, check value and
// the upper-cased name units), so it finds exactly the member a scan in
// order would find first; its values are the members' entries, read from
// the head once.

#include <cstring>
#include <string_view>

#include "library/file/archive/RzArchive_Reader.h"

namespace RuZiv {

namespace {

RzaMemberKey IndexKey(bool directory, std::uint16_t checkValue, const std::uint8_t* upperCased,
                      std::uint16_t units) {
  return {directory, checkValue,
          std::string_view(reinterpret_cast<const char*>(upperCased), std::size_t{units} * 4)};
}

RzaDirectoryIndex BuildIndex(const RzaReader& reader, const RzaDirectoryEntry& directory) {
  RzaDirectoryIndex index;
  index.record = directory;
  for (std::uint64_t i = 0; i < directory.memberCount; ++i) {
    RzaFileEntry entry;
    if (!RzaReader_ReadMember(reader, directory, i, &entry)) break;
    RzaNameEntry name;
    if (!RzaNameEntry_Read(reader.head.data(), reader.head.size(), entry.nameOffset, &name)) continue;
    const bool isDirectory = (entry.attributes & kRzaAttributeDirectory) != 0;
    index.members.emplace(IndexKey(isDirectory, name.checkValue, name.upperCased, name.units), entry);
  }
  return index;
}

constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
  hash = (hash ^ value) * kMix;
  return hash ^ (hash >> 29);
}

}  // namespace

// Names are whole 4-byte units, mostly one to four of them: taken eight
// bytes at a time, with a last single unit.
std::size_t RzaMemberKeyHash::operator()(const RzaMemberKey& key) const {
  const char* bytes = key.upperCasedUnits.data();
  const std::size_t size = key.upperCasedUnits.size();
  std::uint64_t hash = Mix(size, std::uint64_t{key.checkValue} << 1 | (key.directory ? 1u : 0u));
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, bytes + at, 8);
    hash = Mix(hash, eight);
  }
  if (at < size) {
    std::uint32_t four;
    std::memcpy(&four, bytes + at, 4);
    hash = Mix(hash, four);
  }
  return static_cast<std::size_t>(hash);
}

bool RzaReader_FindMember(RzaReader* reader, std::uint64_t directoryOffset, const RzaPreparedName& prepared,
                          bool directory, RzaFileEntry* entry) {
  auto built = reader->directoryIndex.find(directoryOffset);
  if (built == reader->directoryIndex.end()) {
    RzaDirectoryEntry record;
    if (!RzaReader_ReadDirectory(*reader, directoryOffset, &record)) return false;
    built = reader->directoryIndex.emplace(directoryOffset, BuildIndex(*reader, record)).first;
  }
  const auto& members = built->second.members;
  const auto found = members.find(IndexKey(directory, prepared.checkValue, prepared.bytes, prepared.units));
  if (found == members.end()) return false;
  *entry = found->second;
  return true;
}

}  // namespace RuZiv
