/*
 * Unpacks the built-in shader packages into tables of shader code that other code indexes by
 * number. The base package is expanded as a whole: two tables and an archive of filter shaders,
 * with one flag set when everything has succeeded. The 3D and model packages are single tables,
 * each expanded on its first request under a shared lock. Releasing a package clears its tables
 * along with the expanded data, after which it must be expanded again before use.
 */
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"

#include <cstring>

#include "library/core/threads/RzThread.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderPackage.h"
#include "shader_packages/D3D11BasicShaders.h"
#include "shader_packages/D3D11ModelShaders.h"
#include "shader_packages/D3D11Normal3DShaders.h"

namespace RuZiv {

D3D11ShaderCode g_D3D11BaseShaderCode[kD3D11BaseCodeCount];
D3D11ShaderCode g_D3D11RGBAMixShaderTable[kD3D11RGBAMixCodeCount];
D3D11ShaderCode g_D3D11Normal3DShaderCode[kD3D11Normal3DCodeCount];
D3D11ShaderCode g_D3D11ModelShaderCode[kD3D11ModelCodeCount];
RzaReader g_D3D11FilterShaderArchive;

namespace {

static_assert(kD3D11BasicShadersBlockCount == 3, "the basic package is two tables and an archive");
static_assert(kD3D11Normal3DShadersBlockCount == 1 && kD3D11ModelShadersBlockCount == 1);

D3D11PackedBlock g_BaseTable{g_D3D11BasicShadersBlocks[0], -1, nullptr, 0};
D3D11PackedBlock g_RGBAMixTable{g_D3D11BasicShadersBlocks[1], -1, nullptr, 0};
D3D11PackedBlock g_FilterArchive{g_D3D11BasicShadersBlocks[2], -1, nullptr, 0};
D3D11PackedBlock g_Normal3DTable{g_D3D11Normal3DShadersBlocks[0], -1, nullptr, 0};
D3D11PackedBlock g_ModelTable{g_D3D11ModelShadersBlocks[0], -1, nullptr, 0};
int g_BaseExpanded = 0;

// The 3D and model packages may be asked for from a loading thread.
struct ShaderCodeLock {
  SysLock lock;
  ShaderCodeLock() { SysLock_Init(&lock); }
  ~ShaderCodeLock() { SysLock_Delete(&lock); }
};
ShaderCodeLock g_CodeLock;

// Also run after an expansion that stopped halfway. The archive reader is closed before its block
// is freed, because it reads the expanded bytes in place.
void ReleaseBaseBlocks() {
  RzaReader_Close(&g_D3D11FilterShaderArchive);
  D3D11PackedBlock_Free(&g_BaseTable);
  D3D11PackedBlock_Free(&g_RGBAMixTable);
  D3D11PackedBlock_Free(&g_FilterArchive);
  std::memset(g_D3D11BaseShaderCode, 0, sizeof g_D3D11BaseShaderCode);
  std::memset(g_D3D11RGBAMixShaderTable, 0, sizeof g_D3D11RGBAMixShaderTable);
}

// A package of one table, under the lock.
int ExpandTable(D3D11PackedBlock* block, D3D11ShaderCode* table, int count) {
  SysLock_Enter(&g_CodeLock.lock, __FILE__, __LINE__);
  int result = 1;
  // A non-null expanded is taken to mean that the table is filled as well. That is why a block
  // whose table cannot be filled is freed again below.
  if (block->expanded == nullptr) {
    if (!D3D11PackedBlock_Expand(block)) {
      result = 0;
    } else if (!D3D11PackedBlock_FillTable(*block, table, count)) {
      D3D11PackedBlock_Free(block);
      result = 0;
    }
  }
  SysLock_Leave(&g_CodeLock.lock);
  return result;
}

// Callers read the table after the lock is left, so none may still be using its entries when this
// runs.
void ReleaseTable(D3D11PackedBlock* block, D3D11ShaderCode* table, int count) {
  SysLock_Enter(&g_CodeLock.lock, __FILE__, __LINE__);
  D3D11PackedBlock_Free(block);
  std::memset(table, 0, sizeof(D3D11ShaderCode) * static_cast<std::size_t>(count));
  SysLock_Leave(&g_CodeLock.lock);
}

}  // namespace

// Takes no lock, so calls to this and to ReleaseBase must not overlap.
int Graphics_D3D11_ShaderCode_ExpandBase() {
  if (g_BaseExpanded != 0) return 1;
  Graphics_D3D11_LightVariants_Build();
  // The chain stops at the first step that fails, and whatever was expanded by then is released at
  // the end.
  const bool expanded =
      D3D11PackedBlock_Expand(&g_BaseTable) &&
      D3D11PackedBlock_FillTable(g_BaseTable, g_D3D11BaseShaderCode, kD3D11BaseCodeCount) &&
      D3D11PackedBlock_Expand(&g_RGBAMixTable) &&
      D3D11PackedBlock_FillTable(g_RGBAMixTable, g_D3D11RGBAMixShaderTable, kD3D11RGBAMixCodeCount) &&
      D3D11PackedBlock_Expand(&g_FilterArchive);
  if (expanded) {
    g_D3D11FilterShaderArchive = RzaReader{};
    // In place, with the default key.
    if (RzaReader_OpenMemory(&g_D3D11FilterShaderArchive, g_FilterArchive.expanded,
                             g_FilterArchive.expandedSize, 0, 0, nullptr, nullptr) == 0) {
      // Set only once the archive is open too, so after a failure the next call starts from the
      // beginning.
      g_BaseExpanded = 1;
      return 1;
    }
  }
  ReleaseBaseBlocks();
  return 0;
}

int Graphics_D3D11_ShaderCode_ReleaseBase() {
  ReleaseBaseBlocks();
  // Without this the next ExpandBase would report success with empty tables.
  g_BaseExpanded = 0;
  return 1;
}

int Graphics_D3D11_ShaderCode_BaseExpanded() { return g_BaseExpanded; }

int Graphics_D3D11_ShaderCode_ExpandNormal3D() {
  return ExpandTable(&g_Normal3DTable, g_D3D11Normal3DShaderCode, kD3D11Normal3DCodeCount);
}

int Graphics_D3D11_ShaderCode_ExpandModel() {
  return ExpandTable(&g_ModelTable, g_D3D11ModelShaderCode, kD3D11ModelCodeCount);
}

void Graphics_D3D11_ShaderCode_ReleaseNormal3D() {
  ReleaseTable(&g_Normal3DTable, g_D3D11Normal3DShaderCode, kD3D11Normal3DCodeCount);
}

void Graphics_D3D11_ShaderCode_ReleaseModel() {
  ReleaseTable(&g_ModelTable, g_D3D11ModelShaderCode, kD3D11ModelCodeCount);
}

}  // namespace RuZiv
