/*
 * Turns the wish for a texture into a pixel format number, and that number into a colour layout.
 * Graphics_TextureRequest_Fill settles the creation parameters into a request,
 * Graphics_PixelFormat_FromRequest reduces the request to one number, and
 * Graphics_ColorFormat_Standard looks the number up in a table built on first use. The table, the
 * request mapping and the stored-format mapping share one numbering, so a change to one has to be
 * made in all three. The mip helpers use the same halving rule, so level counts and level sizes
 * agree.
 */
#include "library/graphics/graph/RzGraphFormat.h"

#include <cstring>

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {

namespace {

// A layout given by bit masks; an alpha mask of 0 means the pixels carry no alpha.
struct Masks {
  int bits;
  std::uint32_t red, green, blue, alpha;
};
// A layout given as a number of equal channels, with the bits of each one.
struct Channels {
  int count, bits, isFloat;
};

constexpr Masks kR5G6B5{16, 0xF800, 0x07E0, 0x001F, 0};
constexpr Masks kX8R8G8B8{32, 0xFF0000, 0xFF00, 0xFF, 0};
constexpr Masks kA4R4G4B4{16, 0x0F00, 0x00F0, 0x000F, 0xF000};
constexpr Masks kA8R8G8B8{32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
constexpr Masks kA1R5G5B5{16, 0x7C00, 0x03E0, 0x001F, 0x8000};

// Channel formats 24-34 in number order (23 unused).
constexpr Channels kChannelFormats[] = {
    {4, 16, 0}, {4, 16, 1}, {4, 32, 1},                          // 24-26
    {1, 8, 0},  {1, 16, 0}, {1, 16, 1}, {1, 32, 1},              // 27-30
    {2, 8, 0},  {2, 16, 0}, {2, 16, 1}, {2, 32, 1},              // 31-34
};

void InitMasks(ColorFormat* f, const Masks& m) { ColorFormat_InitMasks(f, m.bits, m.red, m.green, m.blue, m.alpha, 0, 0, 0); }
void InitChannels(ColorFormat* f, const Channels& c) { ColorFormat_InitMasks(f, 0, 0, 0, 0, 0, c.count, c.bits, c.isFloat); }

// Fills the table by format number. Entries 0 to 5, the palette formats, and the unused 23 are not
// set here and stay zero from static storage.
void BuildTable(ColorFormat* t) {
  InitMasks(&t[6], kR5G6B5);
  InitMasks(&t[7], kX8R8G8B8);
  InitMasks(&t[8], kA4R4G4B4);
  InitMasks(&t[9], kA8R8G8B8);
  InitMasks(&t[10], kA1R5G5B5);
  // Same layout as entry 9; the separate number only records that alpha is used for testing.
  InitMasks(&t[11], kA8R8G8B8);
  // Compressed blocks are described by the A8R8G8B8 masks, with the kind telling them apart. The
  // depth is the compressed size per pixel: 4 bits for kind 1 and 8 for the others.
  for (int kind = 1; kind <= 11; ++kind) {
    ColorFormat* f = &t[kGraphFormatFirstBlock - 1 + kind];
    InitMasks(f, kA8R8G8B8);
    f->kind = static_cast<std::uint8_t>(kind);
    f->colorBits = kind == 1 ? 4 : 8;
  }
  for (int i = 0; i < 11; ++i) InitChannels(&t[24 + i], kChannelFormats[i]);
  InitMasks(&t[35], kR5G6B5);
  InitMasks(&t[36], kX8R8G8B8);
  InitMasks(&t[37], kA8R8G8B8);
  // The drawable channel formats repeat 24-26, 27-30 and 31-34.
  for (int i = 0; i < 11; ++i) InitChannels(&t[38 + i], kChannelFormats[i]);
}

// Float channel formats of four channels: the second when 32-bit channels.
bool WideFloat(int channelBits, int colorBits) { return channelBits != 0 ? channelBits >= 32 : colorBits >= 128; }

}  // namespace

// The returned pointer leads into the shared static table, so it stays valid and must not be
// freed. A number outside the table gives null.
const ColorFormat* Graphics_ColorFormat_Standard(int pixelFormat) {
  static ColorFormat table[kGraphPixelFormatCount];
  // Built once, also when the first callers are loader jobs.
  static const bool built = (BuildTable(table), true);
  if (pixelFormat < 0 || pixelFormat >= kGraphPixelFormatCount || !built) return nullptr;
  return &table[pixelFormat];
}

// The remaining request fields stay zero, so only the mask formats can result. 16 bits with an
// alpha channel, not drawable, gives A4R4G4B4.
const ColorFormat* Graphics_ColorFormat_ForTexture(int alphaChannel, int alphaTest, int is32Bit, int drawable) {
  GraphTextureRequest request{};
  request.alphaChannel = static_cast<std::uint8_t>(alphaChannel);
  request.alphaTest = static_cast<std::uint8_t>(alphaTest);
  request.drawable = static_cast<std::uint8_t>(drawable);
  request.colorBits = is32Bit != 0 ? 32 : 16;
  return Graphics_ColorFormat_Standard(Graphics_PixelFormat_FromRequest(&request));
}

// The first matching group wins: blocks, one channel, two channels, palette, drawable, then plain
// textures. The order matters, since a one-channel request with 8 colour bits would otherwise be
// taken for a palette format.
int Graphics_PixelFormat_FromRequest(const GraphTextureRequest* r) {
  const int cb = r->channelBits;
  const int bits = r->colorBits;
  // Drawable channel formats lie 14 above the plain ones, so the one-channel 8-bit format 27
  // becomes 41.
  const int drawableStep = r->drawable != 0 ? 14 : 0;
  if (r->blockKind >= 1 && r->blockKind <= 11) return 11 + r->blockKind;
  if (r->channelCount == 1) {
    const int size = cb != 0 ? cb : bits;
    if (r->floatChannels != 0) return (size < 32 ? 29 : 30) + drawableStep;
    return (size < 16 ? 27 : 28) + drawableStep;
  }
  if (r->channelCount == 2) {
    // Without channel bits the total depth decides, so the limit doubles for two channels: 32
    // colour bits are below 64 and give 33, the 16-bit float pair.
    if (r->floatChannels != 0) return ((cb != 0 ? cb < 32 : bits < 64) ? 33 : 34) + drawableStep;
    return ((cb != 0 ? cb < 16 : bits < 32) ? 31 : 32) + drawableStep;
  }
  // Palette formats: the depth picks 0 or 1, an alpha channel adds 2 and an alpha test adds 4, so
  // 8 bits with alpha test gives 5.
  if (bits == 4 || bits == 8) {
    const int base = bits == 4 ? 0 : 1;
    if (r->alphaChannel != 0) return base + 2;
    if (r->alphaTest != 0) return base + 4;
    return base;
  }
  // Four-channel drawables. Alpha test has no drawable format of its own and takes 37, the one
  // with alpha.
  if (r->drawable != 0) {
    if (r->floatChannels != 0) return WideFloat(cb, bits) ? 40 : 39;
    if (cb > 8) return 38;
    if (r->alphaChannel != 0 || r->alphaTest != 0) return 37;
    return bits == 16 ? 35 : 36;
  }
  if (r->floatChannels != 0) return WideFloat(cb, bits) ? 26 : 25;
  if (cb > 8) return 24;
  if (bits == 16) {
    if (r->alphaChannel != 0) return kGraphFormatA4R4G4B4;
    return r->alphaTest != 0 ? kGraphFormatA1R5G5B5 : kGraphFormatR5G6B5;
  }
  if (r->alphaChannel != 0) return kGraphFormatA8R8G8B8;
  return r->alphaTest != 0 ? kGraphFormatA8R8G8B8Test : kGraphFormatX8R8G8B8;
}

// Names the layout the pixels are held in. A drawable format maps to its plain counterpart, as 41
// to 27, while palette and block formats, and 11, count as A8R8G8B8.
int Graphics_PixelFormat_Stored(int pixelFormat) {
  // Drawable formats 35-48 hold the pixels of 6, 7, 9 and 24-34.
  constexpr int kDrawableBase[] = {6, 7, 9, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
  if (pixelFormat >= 35 && pixelFormat < kGraphPixelFormatCount) return kDrawableBase[pixelFormat - 35];
  if ((pixelFormat >= 6 && pixelFormat <= 10) || (pixelFormat >= 24 && pixelFormat <= 34)) return pixelFormat;
  return kGraphFormatA8R8G8B8;
}

// Counts the levels down to 1x1, the full size included: 256x64 takes 8 halvings and gives 9.
int Graphics_MipChainLength(int width, int height) {
  int levels = 1;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++levels;
  }
  return levels;
}

int Graphics_MipSize(int width, int height, int level, int* outWidth, int* outHeight) {
  // The shorter side may reach 0 while the longer one is still being halved, and is raised to 1
  // below. For 256x64, level 7 comes out as 2x0 and is returned as 2x1.
  for (int i = 0; i < level && (width > 1 || height > 1); ++i) {
    width /= 2;
    height /= 2;
  }
  if (outWidth != nullptr) *outWidth = width < 1 ? 1 : width;
  if (outHeight != nullptr) *outHeight = height < 1 ? 1 : height;
  return 0;
}

// Later steps override earlier ones: common fields first, then the drawable choice, then the rules
// for device textures or memory images.
int Graphics_TextureRequest_Fill(GraphTextureRequest* request, const GraphCreateParams* params, int width, int height,
                                 int alpha, int palette, int paletteBits, int blockKind, int mipLevels) {
  GraphTextureRequest& r = *request;
  std::memset(&r, 0, sizeof(r));
  const bool hardware = Graphics_DrawsOnHardware();
  const auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
  r.hardware = hardware ? 1 : 0;
  r.cubeMap = byte(params->cubeMap);
  r.managed = byte(params->managed);
  r.movieTexture = byte(params->movieTexture);
  r.option7 = byte(params->option7);
  r.blockKind = byte(blockKind);
  // -1 leaves the choice to the parameters, where another -1 asks for the full chain and 0 counts
  // as one level.
  if (mipLevels == -1) {
    if (params->mipLevels == -1) {
      r.mipLevels = byte(Graphics_MipChainLength(width, height));
    } else {
      r.mipLevels = byte(params->mipLevels == 0 ? 1 : params->mipLevels);
    }
  } else {
    r.mipLevels = byte(mipLevels);
  }
  if (params->drawable == 1) {
    r.drawable = 1;
    r.alphaChannel = byte(params->drawableAlpha);
    r.alphaTest = 0;
    r.blendGraph = 0;
    r.managed = 0;
    r.mipLevels = 1;
  } else {
    r.drawable = 0;
    r.alphaChannel = byte(alpha);
    r.alphaTest = byte(params->alphaTest);
    r.blendGraph = byte(params->blendGraph);
  }
  const int screenBits = Graphics_Screen_GetColorBits();
  if (hardware) {
    int bits = params->colorBits;
    // With no depth given, an image with alpha gets 32 bits and others follow the screen.
    if (bits == 0) bits = alpha == 1 ? 32 : screenBits;
    r.colorBits = byte(bits);
    r.channelCount = byte(params->channelCount);
    r.channelBits = byte(params->channelCount > 0 ? params->channelBits : 0);
    r.floatChannels = byte(params->floatChannels);
    r.software = 0;
    if (r.alphaChannel != 0) r.alphaTest = 0;
    // Blend graphs are tested before drawables and palettes and end up as 32-bit textures with
    // alpha, whatever depth was asked for.
    if (r.blendGraph != 0) {
      r.drawable = 0;
      r.alphaTest = 0;
      r.colorBits = 32;
      r.alphaChannel = 1;
    } else if (r.drawable != 0) {
      r.mipLevels = byte(params->drawableMipLevels > 0 ? params->drawableMipLevels : 1);
      r.channelCount = byte(params->drawableChannelCount);
      r.channelBits = byte(params->channelBits);
      r.floatChannels = byte(params->drawableFloat);
      r.multisampleCount = byte(params->multisampleCount);
      r.multisampleQuality = byte(params->multisampleQuality);
    } else if (palette != 0) {
      // A depth of 4 or 8 is what leads Graphics_PixelFormat_FromRequest to the palette formats.
      r.colorBits = paletteBits == 4 ? 4 : 8;
    }
  } else {
    r.colorBits = byte(params->colorBits != 0 ? params->colorBits : screenBits);
    r.software = 1;
    // Memory images can be drawn to unless they are blend graphs. The device-only options are
    // cleared, so values copied above do not linger.
    r.drawable = r.blendGraph != 0 ? 0 : 1;
    r.palette = byte(palette);
    r.blockKind = 0;
    r.channelCount = 0;
    r.channelBits = 0;
    r.floatChannels = 0;
    r.cubeMap = 0;
    r.managed = 0;
    r.mipLevels = 0;
    r.alphaTest = 0;
    r.multisampleCount = 0;
    r.multisampleQuality = 0;
  }
  return 0;
}

}  // namespace RuZiv
