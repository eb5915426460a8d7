/*
 * Turns an embedded text block into shader code in memory and points a table at the single
 * shaders. Expand has to succeed before FillTable can, and the pairs it fills point into the
 * expanded memory, so they are valid only until the block is freed. The decoded LZ data stays in
 * the text buffer, so a later Expand skips the base64 step.
 */
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderPackage.h"

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/file/archive/RzArchive_Base64.h"
#include "library/file/archive/RzArchive_Lz.h"

namespace RuZiv {

bool D3D11PackedBlock_Expand(D3D11PackedBlock* block) {
  if (block->expanded != nullptr) return true;
  if (block->lzSize < 0) {
    const std::size_t length = std::strlen(block->text);
    const std::int64_t size = Base64Blob_Decode(block->text, length, nullptr, 0);
    // The first call only measures, the second writes over the text. The size is recorded after
    // both succeed, as a size of 0 or more means the text is already decoded.
    if (size < 0 || Base64Blob_Decode(block->text, length, block->text, length) != size) return false;
    block->lzSize = size;
  }
  const std::size_t lzSize = static_cast<std::size_t>(block->lzSize);
  const std::int64_t size = Lz_Decode(block->text, lzSize, nullptr, 0);
  if (size < 0) return false;
  auto* memory =
      static_cast<unsigned char*>(Memory_Alloc(static_cast<std::size_t>(size), __FILE__, __LINE__));
  if (memory == nullptr) return false;
  if (Lz_Decode(block->text, lzSize, memory, static_cast<std::size_t>(size)) != size) {
    Memory_Free(memory);
    return false;
  }
  block->expanded = memory;
  block->expandedSize = static_cast<std::size_t>(size);
  return true;
}

void D3D11PackedBlock_Free(D3D11PackedBlock* block) {
  Memory_Free(block->expanded);
  block->expanded = nullptr;
  block->expandedSize = 0;
}

bool D3D11PackedBlock_FillTable(const D3D11PackedBlock& block, D3D11ShaderCode* table, int count) {
  std::memset(table, 0, sizeof(D3D11ShaderCode) * static_cast<std::size_t>(count));
  const std::size_t headerSize = 2 * static_cast<std::size_t>(count);
  if (block.expanded == nullptr || block.expandedSize < headerSize) return false;
  std::size_t at = headerSize;
  for (int i = 0; i < count; ++i) {
    // The sizes are stored low byte first: bytes 0x34, 0x12 give 0x1234, or 4660.
    const std::size_t size = block.expanded[2 * i] | std::size_t{block.expanded[2 * i + 1]} << 8;
    // Compared with what is left; `at` stays within the block, so the subtraction cannot wrap.
    if (size > block.expandedSize - at) {
      std::memset(table, 0, sizeof(D3D11ShaderCode) * static_cast<std::size_t>(count));
      return false;
    }
    if (size != 0) table[i] = {block.expanded + at, static_cast<int>(size)};
    at += size;
  }
  return true;
}

}  // namespace RuZiv
