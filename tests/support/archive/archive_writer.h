#pragma once
// Writes a whole data archive (header, member data, head) from files given
// in code, in any member form, scrambled or not. Damage tests lay an archive
// out, change its head, then pack it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/archive/member_encoder.h"

namespace test_support {

struct ArchiveFile {
  std::string path;  // components separated by '/', e.g. "map/area/a.dat"
  Bytes data;
  MemberForm form = MemberForm::kPlain;
  std::uint64_t lastWriteTime = 0;
};

struct ArchiveOptions {
  std::string keyString = "QPVNKWTM";  // the key text; cut to 63 bytes as the reader cuts it
  bool scrambled = true;
  bool headPlain = false;
  std::uint8_t huffmanKilobytes = 255;
  std::uint32_t codePage = 932;  // also decides which bytes of a name are double-byte characters
  std::uint16_t version = 8;
};

// An archive before it is packed: the decoded head and the member data as
// stored (scrambled when the options say so).
struct ArchiveLayout {
  Bytes head;  // name table, then file table, then directory table
  std::uint64_t fileTableOffset = 0;
  std::uint64_t directoryTableOffset = 0;
  Bytes data;
  // The file-table offset of each file's and each folder's entry, by path
  // as given ("map/area/a.dat", "map/area").
  std::map<std::string, std::uint64_t> fileEntryOffsets;
};

// Directories are made for every folder named in the paths; each directory's
// members are stored in the order first named.
ArchiveLayout LayOutArchive(const std::vector<ArchiveFile>& files, const ArchiveOptions& options = {});
// The header, the data and the head stored as the options say.
Bytes PackArchive(const ArchiveLayout& layout, const ArchiveOptions& options = {});
Bytes WriteArchive(const std::vector<ArchiveFile>& files, const ArchiveOptions& options = {});

// The name with a-z upper-cased, leaving the second bytes of double-byte
// characters of the code page as they are.
std::string UpperCasedName(const std::string& name, std::uint32_t codePage);
// The member key text the writer used: the key string cut to 63 bytes, the
// member's upper-cased name, then its folders' from the innermost outward.
std::string MemberKeyText(const std::string& keyString, const std::string& path, std::uint32_t codePage);

}  // namespace test_support
