#pragma once
// The shader code the back end carries inside itself: three packages built
// from our GLSL sources at build time and embedded as base64 text of LZ
// blocks. Expanding a package decodes its text in place (once per run),
// expands the LZ block into memory of its own and walks the block's header
// of 16-bit sizes, giving each non-zero size a (code, size) pair of a table;
// a zero size leaves its pair empty.
//
//   basic   (at start-up)        the standard shaders (258 sizes), the
//                                image filters' channel mixes (512 sizes)
//                                and the archive of filter shader files
//   3D      (first 3D draw)      non-model 3D shaders by variant (2822)
//   model   (first model set-up) model shaders by variant (2476)

#include <cstdint>

#include "library/file/archive/RzArchive_Reader.h"

namespace RuZiv {

struct D3D11ShaderCode {
  const void* code;
  int size;
};

// Slots of the basic table, in header order.
inline constexpr int kD3D11SimpleVertexShaderCount = 7;
inline constexpr int kD3D11PixelShaderNoTex2DCount = 14;
inline constexpr int kD3D11PixelShaderTex2DCount = 224;
inline constexpr int kD3D11MaskShaderKindCount = 4;
inline constexpr int kD3D11BaseCodeSimpleVertex = 0;
inline constexpr int kD3D11BaseCodeNoTex2D = kD3D11BaseCodeSimpleVertex + kD3D11SimpleVertexShaderCount;
inline constexpr int kD3D11BaseCodeTex2D = kD3D11BaseCodeNoTex2D + kD3D11PixelShaderNoTex2DCount;
inline constexpr int kD3D11BaseCodeMask = kD3D11BaseCodeTex2D + kD3D11PixelShaderTex2DCount;
inline constexpr int kD3D11BaseCodeMaskInverted = kD3D11BaseCodeMask + 1;
inline constexpr int kD3D11BaseCodeMask2 = kD3D11BaseCodeMaskInverted + 1;
inline constexpr int kD3D11BaseCodeMaskInverted2 = kD3D11BaseCodeMask2 + kD3D11MaskShaderKindCount;
inline constexpr int kD3D11BaseCodeTransferVertex = kD3D11BaseCodeMaskInverted2 + kD3D11MaskShaderKindCount;
inline constexpr int kD3D11BaseCodeTransferVertex8 = kD3D11BaseCodeTransferVertex + 1;
inline constexpr int kD3D11BaseCodeTransferPixel = kD3D11BaseCodeTransferVertex8 + 1;
inline constexpr int kD3D11BaseCodeCount = kD3D11BaseCodeTransferPixel + 1;

inline constexpr int kD3D11RGBAMixCodeCount = 128 * 4;
inline constexpr int kD3D11Normal3DCodeCount = 2822;
inline constexpr int kD3D11ModelCodeCount = 2476;

// The 3D package's table: vertex shader sets of 8, 2, 4 and 160, then pixel
// shader sets of 2352, 2, 14 and 280.
inline constexpr int kD3D11Normal3DVertexSetSizes[4] = {8, 2, 4, 160};
inline constexpr int kD3D11Normal3DPixelSetSizes[4] = {2352, 2, 14, 280};

extern D3D11ShaderCode g_D3D11BaseShaderCode[kD3D11BaseCodeCount];
// The image filters' channel mixes: PMA + 2 x (64 R + 16 G + 4 B + A).
extern D3D11ShaderCode g_D3D11RGBAMixShaderTable[kD3D11RGBAMixCodeCount];
extern D3D11ShaderCode g_D3D11Normal3DShaderCode[kD3D11Normal3DCodeCount];
extern D3D11ShaderCode g_D3D11ModelShaderCode[kD3D11ModelCodeCount];
// The filter shader files by name, open while the basic package is.
extern RzaReader g_D3D11FilterShaderArchive;

// Numbers of light-kind combinations. Every non-increasing sequence of
// light kinds gets the next number in nested-loop order (the first kind
// the outermost loop); the map is indexed by the kinds as base-4 digits,
// the first kind the lowest digit, and holds -1 for other sequences.
inline constexpr int kD3D11SixLightVariants = 84;
inline constexpr int kD3D11ThreeLightVariants = 20;
inline constexpr int kD3D11ThreeLightNoSpotVariants = 10;
struct D3D11LightVariantMaps {
  // Six kinds 0-3.
  std::int16_t sixMap[4096];
  std::uint8_t sixKinds[kD3D11SixLightVariants][6];
  // Three kinds 0-3.
  std::int16_t threeMap[64];
  std::uint8_t threeKinds[kD3D11ThreeLightVariants][3];
  // Three kinds 0-2, kind 2 stored (and looked up) as 3.
  std::int16_t threeNoSpotMap[64];
  std::uint8_t threeNoSpotKinds[kD3D11ThreeLightNoSpotVariants][3];
};
extern D3D11LightVariantMaps g_D3D11LightVariants;

// 1 when expanded (also when it already was), 0 when memory ran out or a
// block is damaged (then nothing stays expanded).
int Graphics_D3D11_ShaderCode_ExpandBase();
int Graphics_D3D11_ShaderCode_ReleaseBase();
int Graphics_D3D11_ShaderCode_ExpandNormal3D();
int Graphics_D3D11_ShaderCode_ExpandModel();
void Graphics_D3D11_ShaderCode_ReleaseNormal3D();
void Graphics_D3D11_ShaderCode_ReleaseModel();
int Graphics_D3D11_ShaderCode_BaseExpanded();

}  // namespace RuZiv
