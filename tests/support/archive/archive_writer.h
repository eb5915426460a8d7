#pragma once
// Writes a whole data archive (header, member data, head) from files given
// in code, in any member form, scrambled or not.

#include <cstdint>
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
  std::string keyString = "QPVNKWTM";  // the archive key string
  bool scrambled = true;
  bool headPlain = false;
  std::uint8_t huffmanKilobytes = 255;
  std::uint32_t codePage = 932;
  std::uint16_t version = 8;
};

// Directories are made for every folder named in the paths; each directory's
// members are stored in the order first named.
Bytes WriteArchive(const std::vector<ArchiveFile>& files, const ArchiveOptions& options = {});

// The member key text the writer used: key string, the member's upper-cased
// name, then its folders' from the innermost outward.
std::string MemberKeyText(const std::string& keyString, const std::string& path);

}  // namespace test_support
