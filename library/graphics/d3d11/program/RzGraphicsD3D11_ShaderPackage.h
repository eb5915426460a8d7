#pragma once
// One block of an embedded shader package: its base64 text, decoded in
// place the first time it is needed (the text is not needed again), and
// the memory it is expanded into while the package is expanded.

#include <cstddef>
#include <cstdint>

#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"

namespace RuZiv {

struct D3D11PackedBlock {
  char* text;
  // The LZ block's size once the text is decoded, -1 before.
  std::int64_t lzSize;
  unsigned char* expanded;
  std::size_t expandedSize;
};

// Expands the block into memory of its own. False (nothing kept) when the
// text or the LZ block is damaged or memory runs out.
bool D3D11PackedBlock_Expand(D3D11PackedBlock* block);
void D3D11PackedBlock_Free(D3D11PackedBlock* block);

// Walks the expanded block's header of `count` 16-bit sizes and points each
// pair of `table` at its code. False (the table cleared) when the sizes
// reach past the block.
bool D3D11PackedBlock_FillTable(const D3D11PackedBlock& block, D3D11ShaderCode* table, int count);

// Numbers every light-kind combination (the three maps of
// g_D3D11LightVariants).
void Graphics_D3D11_LightVariants_Build();

}  // namespace RuZiv
