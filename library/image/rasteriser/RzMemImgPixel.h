#pragma once
// The software rasteriser's pixel pipeline: how one source pixel is made
// visible or transparent, looked up, inverted, tinted, weighted by a
// blend-weight byte and its own alpha, and combined with the destination
// pixel by the blend mode, to the bit.
//
// Every drawing routine decides once per call which rule applies (a
// MemImgRule, see RzMemImgRule.h) and runs a loop instantiated for exactly
// that rule: MemImgPixelRule below carries the rule as template arguments,
// so the loops test nothing per pixel but the transparency.

#include <cstdint>
#include <cstring>

#include "library/image/formats/RzPixelBytes.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/image/rasteriser/RzMemImgPixelVector.h"

namespace RuZiv {

enum class MemImgSourceForm { Direct, Alpha, Palette };

// What a pixel's transparency test says.
enum class MemImgVisibility { Skip, Plain, Weighted };

// Everything the rules read besides the pixels, copied once per call.
struct MemImgPixelContext {
  const std::int32_t (*product)[256];        // [a][b] = a x b / 255
  const std::int32_t (*signedProduct)[512];  // [p][k + 255] = p x k / 255
  std::uint32_t parameter;
  std::uint32_t tint[3];  // blue, green, red
  const std::uint8_t* ramp;
  const std::uint8_t* palette;
  std::uint32_t colorKey;
};

namespace memimg_pixel {

// Component c (0 blue, 1 green, 2 red) of a pixel of the kind. Worked
// out rather than looked up in a table: the per-pixel loops call these for
// every channel, and a table read with a run-time index carries bounds and
// address checks in a checked build that keep the call from being inlined
// (the software path then ran at a fraction of its speed there).
template <int Kind>
struct Components {
  static constexpr int Shift(int c) { return c == 0 ? 0 : c == 1 ? 8 : 16; }
  static constexpr int Bits(int) { return 8; }
  static constexpr std::uint32_t Max(int) { return 0xFF; }
};
template <>
struct Components<kMemImgKind16> {
  static constexpr int Shift(int c) { return c == 0 ? 0 : c == 1 ? 5 : 11; }
  static constexpr int Bits(int c) { return c == 1 ? 6 : 5; }
  static constexpr std::uint32_t Max(int c) { return c == 1 ? 0x3F : 0x1F; }
};

template <int Kind>
constexpr std::uint32_t Get(std::uint32_t value, int c) {
  return value >> Components<Kind>::Shift(c) & Components<Kind>::Max(c);
}
template <int Kind>
constexpr std::uint32_t Put(std::uint32_t component, int c) {
  return component << Components<Kind>::Shift(c);
}

inline std::uint32_t PackedAdd32(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t sum = (s & 0x00FEFEFF) + (d & 0x00FEFEFF);
  const std::uint32_t c = sum & 0x01010100;
  return sum | (c - (c >> 8)) | ((s | d) & 0x00010100);
}
inline std::uint32_t PackedSubtract32(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t e = (d | 0x01010100) - (s & 0xFEFEFEFF);
  const std::uint32_t c = e & 0x01010100;
  return (c - (c >> 8)) & e;
}
inline std::uint32_t PackedAdd16(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t sum = (s & 0xF7DF) + (d & 0xF7DF);
  const std::uint32_t c = sum & 0x08210820;
  return (sum | (c - (c >> 5)) | ((s | d) & 0x0820)) & 0xFFFF;
}
inline std::uint32_t PackedSubtract16(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t e = (d | 0x08210820) - (s & 0xF7DF);
  const std::uint32_t c = e & 0x08210820;
  return ((c - (c >> 5)) & e) & 0xFFFF;
}

// (d x 2^shift + (s - d) x factor) / 2^shift with factor below 2^shift:
// both terms stay non-negative, and every sum stays below 2^32.
inline std::uint32_t Lerp(std::uint32_t d, std::uint32_t s, std::uint32_t factor, int shift) {
  return (d * ((1u << shift) - factor) + s * factor) >> shift;
}

// The three 8-bit channels of two 32-bit pixels blended by one factor
// below 256, all three in one 64-bit multiply pair.
inline std::uint32_t LerpChannels32(std::uint32_t d, std::uint32_t s, std::uint32_t factor) {
  auto spread = [](std::uint32_t v) {
    return (v & 0xFF) | (std::uint64_t{v} & 0xFF00) << 8 | (std::uint64_t{v} & 0xFF0000) << 16;
  };
  const std::uint64_t mixed = (spread(d) * (256 - factor) + spread(s) * factor) >> 8;
  return static_cast<std::uint32_t>((mixed & 0xFF) | (mixed >> 8 & 0xFF00) | (mixed >> 16 & 0xFF0000));
}

}  // namespace memimg_pixel

// One rule of the pipeline: pixel kind, source form, blend mode (mode 1
// with parameter 255 arrives as mode 0), blend-weight image and tint.
template <int Kind, MemImgSourceForm Form, int Mode, bool Weight, bool Tint>
struct MemImgPixelRule {
  static constexpr int kKind = Kind;
  static constexpr int kMode = Mode;
  static constexpr MemImgSourceForm kForm = Form;
  static constexpr int kSourceBytes =
      Form == MemImgSourceForm::Palette ? 1
                                        : (Kind == kMemImgKind32 || Form == MemImgSourceForm::Alpha ? 4 : 2);
  static constexpr int kDestinationBytes = Kind == kMemImgKind32 ? 4 : 2;
  static constexpr bool kAlphaSource = Form == MemImgSourceForm::Alpha;
  // A copy without tint or weight writes the source pixel whole.
  static constexpr bool kWholeCopy = Mode == 0 && !Weight && !Tint;

  static std::uint32_t Colour(const std::uint8_t* src, const MemImgPixelContext& ctx) {
    if constexpr (Form == MemImgSourceForm::Palette) {
      return Kind == kMemImgKind32 ? LoadPixel32(ctx.palette + 4 * src[0])
                                   : LoadPixel16(ctx.palette + 2 * src[0]);
    } else {
      return Kind == kMemImgKind32 ? LoadPixel32(src) : LoadPixel16(src);
    }
  }
  static std::uint32_t Alpha(const std::uint8_t* src) { return src[Kind == kMemImgKind32 ? 3 : 2]; }

  // The transparency test of a source pixel when the draw asks for one.
  static MemImgVisibility Classify(const std::uint8_t* src, const MemImgPixelContext& ctx) {
    if constexpr (Form == MemImgSourceForm::Palette) {
      return src[0] == ctx.colorKey ? MemImgVisibility::Skip : MemImgVisibility::Plain;
    } else if constexpr (Form == MemImgSourceForm::Alpha) {
      const std::uint32_t a = Alpha(src);
      if (a == 0) return MemImgVisibility::Skip;
      return a == 255 ? MemImgVisibility::Plain : MemImgVisibility::Weighted;
    } else {
      const std::uint32_t value = Kind == kMemImgKind32 ? LoadPixel32(src) : LoadPixel16(src);
      return MemImgIsKeyColour(value, ctx.colorKey) ? MemImgVisibility::Skip : MemImgVisibility::Plain;
    }
  }

  // Draws the row with the transparency test as far as a vector routine
  // can (whole groups of four) and returns how many pixels it took.
  static int KeyedRowAhead(std::uint8_t* dst, const std::uint8_t* src, int n, const MemImgPixelContext& ctx) {
    if constexpr (Kind == kMemImgKind32 && kAlphaSource && !Weight && !Tint && (Mode == 0 || Mode == 1)) {
      return memimg_vector::KeyedAlphaRow32<Mode>(dst, src, n, ctx.parameter);
    } else {
      return 0;
    }
  }

  // Where the stretch of a row that starts at `from` and that the test
  // gives `visibility` ends, at most at `width`.
  static int SpanEnd(const std::uint8_t* row, int from, int width, MemImgVisibility visibility,
                     const MemImgPixelContext& ctx) {
    int end = from;
    if constexpr (Form == MemImgSourceForm::Alpha && Kind == kMemImgKind32) {
      end += memimg_vector::AlphaSpan32(row + std::int64_t{from} * kSourceBytes, width - from,
                                        visibility == MemImgVisibility::Skip    ? 0
                                        : visibility == MemImgVisibility::Plain ? 255
                                                                                : -1);
    }
    while (end < width && Classify(row + std::int64_t{end} * kSourceBytes, ctx) == visibility) ++end;
    return end;
  }

  // The same test for the textured triangle and the rotated blit, which
  // differ in one case: multiplicative drawing of an alpha-channel source
  // skips no texel (alpha 255 is drawn plain, every other alpha, 0
  // included, weighted, which blackens the pixel at alpha 0).
  static MemImgVisibility ClassifyTexel(const std::uint8_t* src, const MemImgPixelContext& ctx) {
    if constexpr (Mode == 4 && kAlphaSource) {
      return Alpha(src) == 255 ? MemImgVisibility::Plain : MemImgVisibility::Weighted;
    } else {
      return Classify(src, ctx);
    }
  }

  // Draws one pixel; AlphaFactor weights it by the source's alpha.
  template <bool AlphaFactor>
  static void Draw(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* weight,
                   const MemImgPixelContext& ctx) {
    constexpr bool kUseAlpha = AlphaFactor && kAlphaSource;
    constexpr int k = (Weight ? 1 : 0) + (kUseAlpha ? 1 : 0);
    const std::uint32_t s = Colour(src, ctx);
    if constexpr (k == 0 && kWholeCopy) {
      if constexpr (Kind == kMemImgKind32) {
        StorePixel32(dst, s);
      } else {
        StorePixel16(dst, s);
      }
      return;
    } else {
      std::uint32_t w = 1;
      if constexpr (Weight) w = ctx.ramp[*weight];
      std::uint32_t a = 255;
      if constexpr (kUseAlpha) a = Alpha(src);
      const std::uint32_t factors = w * (kUseAlpha ? a : 1);
      if constexpr (Kind == kMemImgKind32) {
        const std::uint32_t d = LoadPixel32(dst);
        StorePixel32(dst, Combine32<k>(s, d, factors, ctx));
      } else {
        const std::uint32_t d = LoadPixel16(dst);
        StorePixel16(dst, Combine16<k, kUseAlpha>(s, d, factors, a, ctx));
      }
    }
  }

  // Draws n pixels in a row, each from the next source pixel.
  template <bool AlphaFactor>
  static void DrawRow(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* weight, int n,
                      const MemImgPixelContext& ctx) {
    if constexpr (kWholeCopy && Form != MemImgSourceForm::Palette) {
      if (!(AlphaFactor && kAlphaSource)) {
        if constexpr (kSourceBytes == kDestinationBytes) {
          std::memcpy(dst, src, static_cast<std::size_t>(n) * kDestinationBytes);
          return;
        }
      }
    }
    int done = 0;
    if constexpr (Kind == kMemImgKind32 && !Weight && !Tint) {
      if constexpr ((Mode == 2 || Mode == 3) && Form == MemImgSourceForm::Direct) {
        done = memimg_vector::AddRow32<Mode == 2>(dst, src, n, ctx.parameter);
      } else if constexpr (Mode == 0 && kAlphaSource && AlphaFactor) {
        done = memimg_vector::LerpRow32<true>(dst, src, n, 0);
      } else if constexpr (Mode == 1 && kAlphaSource && AlphaFactor) {
        done = memimg_vector::LerpRowScaledAlpha32(dst, src, n, ctx.parameter);
      } else if constexpr (Mode == 1 && Form != MemImgSourceForm::Palette) {
        done = memimg_vector::LerpRow32<false>(dst, src, n, ctx.parameter);
      }
    }
    dst += std::int64_t{done} * kDestinationBytes;
    src += std::int64_t{done} * kSourceBytes;
    for (int i = done; i < n; ++i) {
      Draw<AlphaFactor>(dst, src, weight, ctx);
      dst += kDestinationBytes;
      src += kSourceBytes;
      if constexpr (Weight) ++weight;
    }
  }

 private:
  // The source colour after inversion and tint.
  template <int KindOf>
  static std::uint32_t Prepared(std::uint32_t s, int c, const MemImgPixelContext& ctx) {
    std::uint32_t v = memimg_pixel::Get<KindOf>(s, c);
    if constexpr (Mode == 10) v = memimg_pixel::Components<KindOf>::Max(c) - v;
    if constexpr (Tint) v = static_cast<std::uint32_t>(ctx.product[ctx.tint[c]][v]);
    return v;
  }

  template <int k>
  static std::uint32_t Combine32(std::uint32_t s, std::uint32_t d, std::uint32_t factors,
                                 const MemImgPixelContext& ctx) {
    using memimg_pixel::Get;
    const std::uint32_t p = ctx.parameter;
    if constexpr (Mode == 2 || Mode == 3) {
      std::uint32_t scaled = 0;
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t v = Prepared<Kind>(s, c, ctx);
        std::uint32_t sc;
        if constexpr (k == 0) {
          sc = p == 255 ? v : static_cast<std::uint32_t>(ctx.product[p][v]);
        } else {
          sc = v * factors * p >> (8 * (k + 1));
        }
        scaled |= sc << (8 * c);
      }
      return Mode == 2 ? memimg_pixel::PackedAdd32(scaled, d) : memimg_pixel::PackedSubtract32(scaled, d);
    } else {
      // One factor below 256 over all three channels at once.
      if constexpr ((Mode == 0 && k == 1) || ((Mode == 1 || Mode == 10) && k == 0)) {
        std::uint32_t prepared = s;
        if constexpr (Mode == 10 || Tint) {
          prepared =
              Prepared<Kind>(s, 0, ctx) | Prepared<Kind>(s, 1, ctx) << 8 | Prepared<Kind>(s, 2, ctx) << 16;
        }
        return (d & 0xFF000000) | memimg_pixel::LerpChannels32(d, prepared, Mode == 0 ? factors : p);
      }
      std::uint32_t out = d & 0xFF000000;
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t sv = Prepared<Kind>(s, c, ctx);
        const std::uint32_t dv = Get<Kind>(d, c);
        std::uint32_t r;
        if constexpr (Mode == 0) {
          r = k == 0 ? sv : memimg_pixel::Lerp(dv, sv, factors, 8 * k);
        } else if constexpr (Mode == 4) {
          r = dv * sv * factors >> (8 * (k + 1));
        } else {
          const std::uint32_t m = Mode == 11 ? dv * sv >> 8 : sv;
          r = memimg_pixel::Lerp(dv, m, factors * p, 8 * (k + 1));
        }
        out |= r << (8 * c);
      }
      return out;
    }
  }

  template <int k, bool UseAlpha>
  static std::uint32_t Combine16(std::uint32_t s, std::uint32_t d, std::uint32_t factors, std::uint32_t a,
                                 const MemImgPixelContext& ctx) {
    using memimg_pixel::Get;
    using memimg_pixel::Put;
    using Fields = memimg_pixel::Components<kMemImgKind16>;
    const std::uint32_t p = ctx.parameter;
    if constexpr (Mode == 2 || Mode == 3) {
      std::uint32_t scaled = 0;
      for (int c = 0; c < 3; ++c) {
        std::uint32_t sc;
        if constexpr (UseAlpha && Tint && !Weight) {
          // This variant applies the alpha before the tint.
          const std::uint32_t alphaScaled = Get<Kind>(s, c) * a >> 8;
          sc = static_cast<std::uint32_t>(ctx.product[p][ctx.product[ctx.tint[c]][alphaScaled]]);
        } else if constexpr (k == 0) {
          sc = static_cast<std::uint32_t>(ctx.product[p][Prepared<Kind>(s, c, ctx)]);
        } else {
          sc = static_cast<std::uint32_t>(ctx.product[p][Prepared<Kind>(s, c, ctx) * factors >> (8 * k)]);
        }
        scaled |= Put<Kind>(sc, c);
      }
      return Mode == 2 ? memimg_pixel::PackedAdd16(scaled, d) : memimg_pixel::PackedSubtract16(scaled, d);
    } else {
      std::uint32_t out = 0;
      for (int c = 0; c < 3; ++c) {
        const int n = Fields::Bits(c);
        const std::uint32_t sv = Prepared<Kind>(s, c, ctx);
        const std::uint32_t dv = Get<Kind>(d, c);
        std::uint32_t r;
        if constexpr (Mode == 0) {
          r = k == 0 ? sv : memimg_pixel::Lerp(dv, sv, factors, 8 * k);
        } else if constexpr (Mode == 4) {
          r = dv * sv * factors >> (n + 8 * k);
        } else if (Mode == 11 && UseAlpha && !Tint && !Weight && c == 1) {
          // This variant keeps five fraction bits of the green product.
          const std::uint32_t h = sv * dv >> 1;
          r = (dv * ((1u << 21) - 32 * a * p) + h * a * p) >> 21;
        } else {
          const std::uint32_t m = Mode == 11 ? dv * sv >> n : sv;
          if constexpr (k == 0) {
            r = static_cast<std::uint32_t>(
                static_cast<std::int32_t>(dv) +
                ctx.signedProduct[p][static_cast<std::int32_t>(m) - static_cast<std::int32_t>(dv) + 255]);
          } else {
            r = memimg_pixel::Lerp(dv, m, factors * p, 8 * (k + 1));
          }
        }
        out |= Put<Kind>(r, c);
      }
      return out;
    }
  }
};

}  // namespace RuZiv
