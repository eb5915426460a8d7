#pragma once
// Writes a whole data archive (header, member data, head) from files held in
// memory, in any member form, scrambled or not. LayOut and Pack are apart so
// that a caller can change the decoded head in between (damage tests do).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "library/file/archive/RzArchive_Format.h"
#include "library/file/archive/RzArchive_Key.h"
#include "library/file/packing/RzPack_Member.h"

namespace RuZiv {

struct RzaWriterFile {
  std::string path;  // components separated by '/', e.g. "map/area/a.dat"
  PackBytes data;
  RzaMemberForm form = RzaMemberForm::kPlain;
  std::uint64_t lastWriteTime = 0;
};

struct RzaWriterOptions {
  std::string keyString = kArchiveDefaultKeyText;  // cut to 63 bytes as the reader cuts it
  bool scrambled = true;
  bool headPlain = false;
  std::uint8_t huffmanKilobytes = kRzaHuffmanWhole;
  std::uint32_t codePage =
      kRzaDefaultCodePage;  // also decides which bytes of a name are double-byte characters
  std::uint16_t version = kRzaVersion;
};

// An archive before it is packed: the decoded head and the member data as
// stored (scrambled when the options say so).
struct RzaWriterLayout {
  PackBytes head;  // name table, then file table, then directory table
  std::uint64_t fileTableOffset = 0;
  std::uint64_t directoryTableOffset = 0;
  PackBytes data;
  // The file-table offset of each file's and each folder's entry, by path
  // as given ("map/area/a.dat", "map/area").
  std::map<std::string, std::uint64_t> fileEntryOffsets;
};

// Directories are made for every folder named in the paths; each directory's
// members are stored in the order first named.
RzaWriterLayout RzaWriter_LayOut(const std::vector<RzaWriterFile>& files,
                                 const RzaWriterOptions& options = {});
// The header, the data and the head stored as the options say.
PackBytes RzaWriter_Pack(const RzaWriterLayout& layout, const RzaWriterOptions& options = {});
PackBytes RzaWriter_Write(const std::vector<RzaWriterFile>& files, const RzaWriterOptions& options = {});

// The name with a-z upper-cased, leaving the second bytes of double-byte
// characters of the code page as they are.
std::string RzaName_UpperCased(const std::string& name, std::uint32_t codePage);
// The member key text the writer uses: the key string cut to 63 bytes, the
// member's upper-cased name, then its folders' from the innermost outward.
std::string RzaMember_KeyText(const std::string& keyString, const std::string& path, std::uint32_t codePage);

}  // namespace RuZiv
