#pragma once
// LZ blocks stored Huffman-coded, decoded in one pass: the LZ stage takes
// the Huffman stage's output piece by piece while it is still in cache,
// instead of the whole LZ block being written out and read back, and while
// the Huffman stage decodes the next piece.

#include <cstddef>
#include <cstdint>

#include "library/file/archive/RzArchive_Decode.h"
#include "library/file/archive/RzArchive_InputWindow.h"

namespace RuZiv {

// The LZ code decoded per piece: small enough to stay in cache until the LZ
// stage reads it back, large enough that hand-overs cost little.
inline constexpr std::size_t kLzHuffmanPieceBytes = 32 * 1024;

// Decodes the Huffman block [block, block + blockSize), which must give
// exactly lzSize bytes, and the LZ block those bytes form into output. The
// result is the LZ block's decoded size, or kArchiveDecodeFailed wherever
// Huffman_Decode into an lzSize buffer followed by Lz_Decode of that buffer
// would fail.
std::int64_t LzHuffman_Decode(const void* block, std::size_t blockSize, std::uint64_t lzSize, void* output,
                              std::size_t outputSize);
// The same for the Huffman block a window slides along.
std::int64_t LzHuffman_DecodeFrom(RzaInputWindow* window, std::uint64_t lzSize, void* output,
                                  std::size_t outputSize);

}  // namespace RuZiv
