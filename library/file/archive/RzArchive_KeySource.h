#pragma once
// The member key text: the archive key string, the member's upper-cased
// name, then the names of its enclosing directories from the innermost
// outward (the root's excluded).

#include <cstddef>
#include <cstdint>

#include "library/file/archive/RzArchive_Format.h"

namespace RuZiv {

inline constexpr std::size_t kRzaKeySourceSize = 2048;
// Appending stops where the text and its terminating zero would pass this.
inline constexpr std::size_t kRzaKeySourceLimit = 2040;

// The decoded head and where its tables start.
struct RzaHeadTables {
  const std::uint8_t* head;
  std::size_t size;
  std::uint64_t fileTableOffset;
  std::uint64_t directoryTableOffset;
};

// Builds the text (zero-terminated) into text; returns its length in bytes,
// or -1 when a record it needs lies outside the head. keyString is cut to 63
// bytes.
std::int64_t RzaKey_BuildFileKeySource(const RzaDirectoryEntry& directory, const RzaHeadTables& tables,
                                       const RzaFileEntry& member, const char* keyString,
                                       std::size_t keyLength, char text[kRzaKeySourceSize]);

}  // namespace RuZiv
