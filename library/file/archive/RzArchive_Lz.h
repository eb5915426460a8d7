#pragma once
// LZ blocks: decoded size (u32), stored size with the 9-byte header (u32),
// the escape byte, then literals and escaped copies.

#include <cstddef>
#include <cstdint>

#include "library/file/archive/RzArchive_Decode.h"

namespace RuZiv {

inline constexpr std::size_t kLzHeaderSize = 9;

// The decoded size; with a null output that is all it does.
// kArchiveDecodeFailed when the block is damaged (stored size outside the
// block, a copy reaching before the output's start, output not exactly the
// decoded size) or the decoded size exceeds outputSize.
std::int64_t Lz_Decode(const void* block, std::size_t blockSize, void* output, std::size_t outputSize);

}  // namespace RuZiv
