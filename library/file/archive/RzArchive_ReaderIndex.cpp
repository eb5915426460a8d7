// Member lookups by name through a per-directory hash index, so that a
// folder of ten thousand members answers as fast as one of ten. The index
// keys hold everything a name comparison looks at (kind, check value and
// the upper-cased name units), so it finds exactly the member a scan in
// order would find first.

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
  for (std::uint64_t i = 0; i < directory.memberCount; ++i) {
    RzaFileEntry entry;
    if (!RzaReader_ReadMember(reader, directory, i, &entry)) break;
    RzaNameEntry name;
    if (!RzaNameEntry_Read(reader.head.data(), reader.head.size(), entry.nameOffset, &name)) continue;
    const bool isDirectory = (entry.attributes & kRzaAttributeDirectory) != 0;
    index.members.emplace(IndexKey(isDirectory, name.checkValue, name.upperCased, name.units), i);
  }
  return index;
}

}  // namespace

bool RzaReader_FindMember(RzaReader* reader, std::uint64_t directoryOffset, const RzaPreparedName& prepared,
                          bool directory, RzaFileEntry* entry) {
  RzaDirectoryEntry record;
  if (!RzaReader_ReadDirectory(*reader, directoryOffset, &record)) return false;
  auto built = reader->directoryIndex.find(directoryOffset);
  if (built == reader->directoryIndex.end())
    built = reader->directoryIndex.emplace(directoryOffset, BuildIndex(*reader, record)).first;
  const auto& members = built->second.members;
  const auto found = members.find(IndexKey(directory, prepared.checkValue, prepared.bytes, prepared.units));
  return found != members.end() && RzaReader_ReadMember(*reader, record, found->second, entry);
}

}  // namespace RuZiv
