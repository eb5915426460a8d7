#pragma once
// Pixel formats of graphs: the texture request filled from the creation
// parameters, the format number chosen for a request, the 49 standard
// colour formats the numbers stand for, and mip-level sizes.

#include "library/graphics/graph/RzGraphRecord.h"
#include "library/image/formats/RzColorFormat.h"

namespace RuZiv {

// GraphPixelFormat numbers.
inline constexpr int kGraphPixelFormatCount = 49;
inline constexpr int kGraphFormatR5G6B5 = 6;
inline constexpr int kGraphFormatX8R8G8B8 = 7;
inline constexpr int kGraphFormatA4R4G4B4 = 8;
inline constexpr int kGraphFormatA8R8G8B8 = 9;
inline constexpr int kGraphFormatA1R5G5B5 = 10;
inline constexpr int kGraphFormatA8R8G8B8Test = 11;
inline constexpr int kGraphFormatFirstBlock = 12;

// The standard colour format of a pixel-format number; null above 48 (and
// below 0). Palette formats (0-5) and 23 are all zero.
const ColorFormat* Graphics_ColorFormat_Standard(int pixelFormat);
// The standard format chosen for a request with these values and 32 or 16
// colour bits.
const ColorFormat* Graphics_ColorFormat_ForTexture(int alphaChannel, int alphaTest, int is32Bit, int drawable);
int Graphics_PixelFormat_FromRequest(const GraphTextureRequest* request);
// The standard format whose pixels a texture of that format holds in the
// back ends: palette and block-compressed formats are kept as A8R8G8B8,
// drawable formats as their plain counterparts.
int Graphics_PixelFormat_Stored(int pixelFormat);
// mipLevels -1 takes the count from params. 0.
int Graphics_TextureRequest_Fill(GraphTextureRequest* request, const GraphCreateParams* params, int width, int height,
                                 int alpha, int palette, int paletteBits, int blockKind, int mipLevels);
// The levels of a full chain down to 1 x 1.
int Graphics_MipChainLength(int width, int height);
// Both sides halved `level` times, each at least 1. 0.
int Graphics_MipSize(int width, int height, int level, int* outWidth, int* outHeight);

}  // namespace RuZiv
