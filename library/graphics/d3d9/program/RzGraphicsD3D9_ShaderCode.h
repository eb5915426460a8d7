#pragma once
// The Direct3D 9 back end's embedded shader package: the archive of the
// standard shaders, the model shaders' code table and a second archive,
// expanded at start-up when programmable shaders may be used; and the
// numbering of light-kind combinations the 3D variants are laid out by.

#include <cstdint>

#include "library/file/archive/RzArchive_Reader.h"

namespace RuZiv {

inline constexpr int kD3D9ModelCodeSlots = 512;

struct D3D9ShaderCodeSlot {
  const unsigned char* code;
  int size;
};

inline constexpr int kD3D9RGBAMixCodeCount = 512;

extern RzaReader g_D3D9BaseShaderArchive;
// The image filters' pixel shaders by file name, and their precompiled
// channel mixes (indexed as the Direct3D 11 table), open while the base
// package is expanded.
extern RzaReader g_D3D9FilterShaderArchive;
extern D3D9ShaderCodeSlot g_D3D9RGBAMixShaderTable[kD3D9RGBAMixCodeCount];
extern RzaReader g_D3D9SecondShaderArchive;
extern D3D9ShaderCodeSlot g_D3D9ModelShaderCode[kD3D9ModelCodeSlots];

// Each non-increasing sequence of light kinds gets the next number in
// nested-loop order, the first kind outermost; its index has the first
// kind as the highest digit. Zero where no sequence is listed.
inline constexpr int kD3D9SixLightVariants = 84;
inline constexpr int kD3D9ThreeLightVariants = 20;
inline constexpr int kD3D9ThreeLightPixelVariants = 10;
struct D3D9LightVariantTables {
  // Six kinds 0-3, index base 4.
  std::uint16_t six[4096];
  std::uint8_t sixKinds[kD3D9SixLightVariants][6];
  // Three kinds 0-3, index base 4.
  std::uint16_t three[64];
  std::uint8_t threeKinds[kD3D9ThreeLightVariants][3];
  // Three kinds 0-2, index base 3; kind 2 (a spot light) kept as 3.
  std::uint16_t threePixel[27];
  std::uint8_t threePixelKinds[kD3D9ThreeLightPixelVariants][3];
};
extern D3D9LightVariantTables g_D3D9LightVariants;
void Graphics_D3D9_LightVariants_Build();

// The base package and the filters' package. 1 when expanded (also when it already was), 0 when memory ran
// out or a block is damaged (nothing then stays expanded).
int Graphics_D3D9_ShaderCode_ExpandBase();
// Closes both archives and frees the blocks. 1.
int Graphics_D3D9_ShaderCode_ReleaseBase();
int Graphics_D3D9_ShaderCode_BaseExpanded();
// A member of the base archive: its bytes inside the expanded package,
// null (size 0) when it is not there.
const unsigned char* Graphics_D3D9_ShaderCode_FindBase(const char* name, std::uint64_t* size);

}  // namespace RuZiv
