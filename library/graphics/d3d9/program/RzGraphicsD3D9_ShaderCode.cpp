#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"

#include <cstring>

#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderPackage.h"
#include "shader_packages/D3D9BaseShaders.h"

namespace RuZiv {

RzaReader g_D3D9BaseShaderArchive;
RzaReader g_D3D9SecondShaderArchive;
D3D9ShaderCodeSlot g_D3D9ModelShaderCode[kD3D9ModelCodeSlots];

namespace {

static_assert(kD3D9BaseShadersBlockCount == 3, "the package is an archive, a code table and an archive");

// The packed blocks are expanded the way both hardware back ends share.
D3D11PackedBlock g_BaseArchive{g_D3D9BaseShadersBlocks[0], -1, nullptr, 0};
D3D11PackedBlock g_ModelTable{g_D3D9BaseShadersBlocks[1], -1, nullptr, 0};
D3D11PackedBlock g_SecondArchive{g_D3D9BaseShadersBlocks[2], -1, nullptr, 0};
int g_Expanded = 0;

void ReleaseBlocks() {
  RzaReader_Close(&g_D3D9BaseShaderArchive);
  RzaReader_Close(&g_D3D9SecondShaderArchive);
  D3D11PackedBlock_Free(&g_BaseArchive);
  D3D11PackedBlock_Free(&g_ModelTable);
  D3D11PackedBlock_Free(&g_SecondArchive);
  std::memset(g_D3D9ModelShaderCode, 0, sizeof g_D3D9ModelShaderCode);
}

// In place, with the default key.
bool OpenArchive(D3D11PackedBlock* block, RzaReader* reader) {
  *reader = RzaReader{};
  return D3D11PackedBlock_Expand(block) &&
         RzaReader_OpenMemory(reader, block->expanded, block->expandedSize, 0, 0, nullptr, nullptr) == 0;
}

bool ExpandModelTable() {
  static_assert(sizeof(D3D9ShaderCodeSlot) == sizeof(D3D11ShaderCode));
  if (!D3D11PackedBlock_Expand(&g_ModelTable)) return false;
  D3D11ShaderCode table[kD3D9ModelCodeSlots];
  if (!D3D11PackedBlock_FillTable(g_ModelTable, table, kD3D9ModelCodeSlots)) return false;
  for (int i = 0; i < kD3D9ModelCodeSlots; ++i) {
    g_D3D9ModelShaderCode[i] = {static_cast<const unsigned char*>(table[i].code), table[i].size};
  }
  return true;
}

}  // namespace

int Graphics_D3D9_ShaderCode_ExpandBase() {
  if (g_Expanded != 0) return 1;
  Graphics_D3D9_LightVariants_Build();
  if (OpenArchive(&g_BaseArchive, &g_D3D9BaseShaderArchive) && ExpandModelTable() &&
      OpenArchive(&g_SecondArchive, &g_D3D9SecondShaderArchive)) {
    g_Expanded = 1;
    return 1;
  }
  ReleaseBlocks();
  return 0;
}

int Graphics_D3D9_ShaderCode_ReleaseBase() {
  if (g_Expanded != 0) ReleaseBlocks();
  g_Expanded = 0;
  return 1;
}

const unsigned char* Graphics_D3D9_ShaderCode_FindBase(const char* name, std::uint64_t* size) {
  std::uint64_t position = 0;
  *size = 0;
  if (g_Expanded == 0 || RzaReader_GetMemberImage(&g_D3D9BaseShaderArchive, name, &position, size) != 0) {
    *size = 0;
    return nullptr;
  }
  return RzaReader_GetImage(&g_D3D9BaseShaderArchive) + position;
}

}  // namespace RuZiv
