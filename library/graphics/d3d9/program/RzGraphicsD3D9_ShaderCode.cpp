/*
 * Unpacks the embedded shader packages into three in-memory archives and two code tables, and
 * tears them down again. ExpandBase works through the five blocks in turn and sets g_Expanded only
 * when the last one succeeds; FindBase depends on that flag. Code pointers handed out are valid
 * only until ReleaseBase, so device shaders must be made before then.
 */
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"

#include <cstring>

#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderPackage.h"
#include "shader_packages/D3D9BaseShaders.h"
#include "shader_packages/D3D9FilterShaders.h"

namespace RuZiv {

RzaReader g_D3D9BaseShaderArchive;
RzaReader g_D3D9SecondShaderArchive;
D3D9ShaderCodeSlot g_D3D9ModelShaderCode[kD3D9ModelCodeSlots];
RzaReader g_D3D9FilterShaderArchive;
D3D9ShaderCodeSlot g_D3D9RGBAMixShaderTable[kD3D9RGBAMixCodeCount];

namespace {

// The blocks below are picked by fixed position, so a package with another block count must stop
// the build.
static_assert(kD3D9BaseShadersBlockCount == 3, "the package is an archive, a code table and an archive");
static_assert(kD3D9FilterShadersBlockCount == 2, "the filters' package is a code table and an archive");

// The packed blocks are expanded the way both hardware back ends share.
D3D11PackedBlock g_BaseArchive{g_D3D9BaseShadersBlocks[0], -1, nullptr, 0};
D3D11PackedBlock g_ModelTable{g_D3D9BaseShadersBlocks[1], -1, nullptr, 0};
D3D11PackedBlock g_SecondArchive{g_D3D9BaseShadersBlocks[2], -1, nullptr, 0};
D3D11PackedBlock g_RGBAMixTable{g_D3D9FilterShadersBlocks[0], -1, nullptr, 0};
D3D11PackedBlock g_FilterArchive{g_D3D9FilterShadersBlocks[1], -1, nullptr, 0};
int g_Expanded = 0;

// The readers are closed before the blocks are freed, because the archives are read in place from
// the blocks' memory. The code tables are zeroed last so that no slot keeps an address from a
// freed block.
void ReleaseBlocks() {
  RzaReader_Close(&g_D3D9BaseShaderArchive);
  RzaReader_Close(&g_D3D9SecondShaderArchive);
  RzaReader_Close(&g_D3D9FilterShaderArchive);
  D3D11PackedBlock_Free(&g_RGBAMixTable);
  D3D11PackedBlock_Free(&g_FilterArchive);
  D3D11PackedBlock_Free(&g_BaseArchive);
  D3D11PackedBlock_Free(&g_ModelTable);
  D3D11PackedBlock_Free(&g_SecondArchive);
  std::memset(g_D3D9ModelShaderCode, 0, sizeof g_D3D9ModelShaderCode);
  std::memset(g_D3D9RGBAMixShaderTable, 0, sizeof g_D3D9RGBAMixShaderTable);
}

// In place, with the default key.
bool OpenArchive(D3D11PackedBlock* block, RzaReader* reader) {
  *reader = RzaReader{};
  return D3D11PackedBlock_Expand(block) &&
         RzaReader_OpenMemory(reader, block->expanded, block->expandedSize, 0, 0, nullptr, nullptr) == 0;
}

// Converts through a local table of the shared type. The slots are written only after both steps
// succeed, so a failure leaves them as they were.
bool ExpandTable(D3D11PackedBlock* block, D3D9ShaderCodeSlot* slots, int count) {
  static_assert(sizeof(D3D9ShaderCodeSlot) == sizeof(D3D11ShaderCode));
  if (!D3D11PackedBlock_Expand(block)) return false;
  // Sized for the larger of the two tables, so either count fits.
  D3D11ShaderCode
      table[kD3D9RGBAMixCodeCount > kD3D9ModelCodeSlots ? kD3D9RGBAMixCodeCount : kD3D9ModelCodeSlots];
  if (!D3D11PackedBlock_FillTable(*block, table, count)) return false;
  for (int i = 0; i < count; ++i)
    slots[i] = {static_cast<const unsigned char*>(table[i].code), table[i].size};
  return true;
}

}  // namespace

int Graphics_D3D9_ShaderCode_ExpandBase() {
  if (g_Expanded != 0) return 1;
  // Computed rather than unpacked, so these tables stay filled even when a block below fails or
  // the package is released.
  Graphics_D3D9_LightVariants_Build();
  // The chain stops at the first failure, and the cleanup below then covers the blocks already
  // expanded as well.
  if (OpenArchive(&g_BaseArchive, &g_D3D9BaseShaderArchive) &&
      ExpandTable(&g_ModelTable, g_D3D9ModelShaderCode, kD3D9ModelCodeSlots) &&
      OpenArchive(&g_SecondArchive, &g_D3D9SecondShaderArchive) &&
      ExpandTable(&g_RGBAMixTable, g_D3D9RGBAMixShaderTable, kD3D9RGBAMixCodeCount) &&
      OpenArchive(&g_FilterArchive, &g_D3D9FilterShaderArchive)) {
    g_Expanded = 1;
    return 1;
  }
  ReleaseBlocks();
  return 0;
}

int Graphics_D3D9_ShaderCode_ReleaseBase() {
  // Without an expanded package this does nothing, so repeated calls are harmless and still return
  // 1.
  if (g_Expanded != 0) ReleaseBlocks();
  g_Expanded = 0;
  return 1;
}

int Graphics_D3D9_ShaderCode_BaseExpanded() { return g_Expanded; }

const unsigned char* Graphics_D3D9_ShaderCode_FindBase(const char* name, std::uint64_t* size) {
  std::uint64_t position = 0;
  *size = 0;
  // Size is cleared again here because the failed lookup was also given the pointer to it.
  if (g_Expanded == 0 || RzaReader_GetMemberImage(&g_D3D9BaseShaderArchive, name, &position, size) != 0) {
    *size = 0;
    return nullptr;
  }
  // The position is a byte offset from the start of the archive image, so the result points into
  // the package and the caller must not free it.
  return RzaReader_GetImage(&g_D3D9BaseShaderArchive) + position;
}

}  // namespace RuZiv
