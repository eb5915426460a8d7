#pragma once
// The layer's archive writer under the names the tests use. Damage tests lay
// an archive out, change its head, then pack it.

#include <cstdint>
#include <string>
#include <vector>

#include "library/file/packing/RzPack_ArchiveWriter.h"
#include "tests/support/archive/member_encoder.h"

namespace test_support {

using ArchiveFile = RuZiv::RzaWriterFile;
using ArchiveOptions = RuZiv::RzaWriterOptions;
using ArchiveLayout = RuZiv::RzaWriterLayout;

inline ArchiveLayout LayOutArchive(const std::vector<ArchiveFile>& files,
                                   const ArchiveOptions& options = {}) {
  return RuZiv::RzaWriter_LayOut(files, options);
}
// A member's bytes given as text.
inline Bytes BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

inline Bytes PackArchive(const ArchiveLayout& layout, const ArchiveOptions& options = {}) {
  return RuZiv::RzaWriter_Pack(layout, options);
}
inline Bytes WriteArchive(const std::vector<ArchiveFile>& files, const ArchiveOptions& options = {}) {
  return RuZiv::RzaWriter_Write(files, options);
}
inline std::string UpperCasedName(const std::string& name, std::uint32_t codePage) {
  return RuZiv::RzaName_UpperCased(name, codePage);
}
inline std::string MemberKeyText(const std::string& keyString, const std::string& path,
                                 std::uint32_t codePage) {
  return RuZiv::RzaMember_KeyText(keyString, path, codePage);
}

}  // namespace test_support
