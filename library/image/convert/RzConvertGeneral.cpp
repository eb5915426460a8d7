// The general conversion, pixel by pixel, for every pair without a fixed
// loop. Integer (mask and palette) pixels are split into raw fields, given
// their alpha, scaled between field widths and composed again; float,
// half and integer-channel sides go through an A8R8G8B8 intermediate when
// the other side is an integer layout.

#include <bit>

#include "library/image/convert/RzConvertRows.h"
#include "library/image/formats/RzHalfFloat.h"

namespace RuZiv {

namespace {

// Converts a job one pixel at a time along a route chosen from how the two formats store their
// pixels. Between two layouts, a pixel is read as one integer, split, adjusted and joined again by
// LayoutComposer, then written with the destination's pixel size. A channel source first becomes
// an 8-bit-per-channel integer pixel and then takes the same way. A channel destination skips the
// composer and is written straight from the source's channels. The composer is built once before
// the loops and is not changed by composing pixels.
enum class Side { Layout, Float32, Half, Channels16, Channels8, Unsupported };

// A channel count of 0 marks mask and palette formats; the other kinds are told apart by isFloat
// and their channel width, and a width with no reader becomes Unsupported.
Side SideOf(const ColorFormat& f) {
  if (f.channelCount == 0) return Side::Layout;
  if (f.isFloat) {
    if (f.bitsPerChannel == 32) return Side::Float32;
    return f.bitsPerChannel == 16 ? Side::Half : Side::Unsupported;
  }
  if (f.bitsPerChannel == 16) return Side::Channels16;
  return f.bitsPerChannel == 8 ? Side::Channels8 : Side::Unsupported;
}

// An absent field has width 0, so Top() is 0; code that divides by Top() must test the width
// first.
struct Field {
  std::uint32_t mask;
  int shift;
  int width;
  std::uint32_t Raw(std::uint32_t pixel) const { return (pixel & mask) >> shift; }
  // The 64-bit shift keeps a field 32 bits wide defined and gives 0xFFFFFFFF for it.
  std::uint64_t Top() const { return (std::uint64_t{1} << width) - 1; }
};

struct Fields {
  Field red, green, blue, alpha;
};

// For 8-bit palette sources these masks are applied to the palette entry that ReadLayoutPixel
// returns, not to the stored index.
Fields FieldsOf(const ColorFormat& f) {
  return {{f.redMask, f.redShift, f.redWidth},
          {f.greenMask, f.greenShift, f.greenWidth},
          {f.blueMask, f.blueShift, f.blueWidth},
          {f.alphaMask, f.alphaShift, f.alphaWidth}};
}

const ColorFormat& IntermediateFormat() {
  // A local static is built once on first use, even when several threads get here together.
  static const ColorFormat format = [] {
    ColorFormat f{};
    ColorFormat_InitARGB8(&f);
    return f;
  }();
  return format;
}

// A layout pixel: 8-bit pixels through the palette.
std::uint32_t ReadLayoutPixel(const std::uint8_t* p, const ColorFormat& f) {
  if (f.bytesPerPixel == 1) return ColorFormat_PaletteEntry(&f, p[0]);
  return LoadPixel(p, f.bytesPerPixel);
}

// A field of width s scaled to width d: v >> (s - d) when narrowing,
// v x (2^d - 1) / (2^s - 1) when widening.
std::uint32_t AdjustWidth(std::uint32_t v, int s, int d) {
  // Width 0 means that the value is already in place, which is how Compose passes full alpha and
  // alpha taken from red.
  if (s == 0 || s == d) return v;
  if (s > d) return static_cast<std::uint32_t>(std::uint64_t{v} >> (s - d));
  // The scaling is split into a shift and a remainder, with the same truncated result. Width 5 to
  // 8 with v = 16 gives 128 + 16 x 7 / 31 = 128 + 3 = 131, and v = 31 gives 248 + 7 = 255, so a
  // full value stays full.
  const std::uint64_t widened = (std::uint64_t{v} << (d - s)) + std::uint64_t{v} *
                                                                    ((std::uint64_t{1} << (d - s)) - 1) /
                                                                    ((std::uint64_t{1} << s) - 1);
  return static_cast<std::uint32_t>(widened);
}

// Steps from raw source fields to a destination layout value.
class LayoutComposer {
 public:
  // `source` is the source layout, or the intermediate for channel sides,
  // which use neither colour key nor alpha image.
  LayoutComposer(const ConvertJob& job, const ColorFormat& source, bool useOptions)
      : s_(FieldsOf(source)), d_(FieldsOf(*job.destinationFormat)) {
    key_ = useOptions && job.colorKey;
    fromImage_ = useOptions && job.alphaFromImage;
    colorZero_ = job.colorZero;
    alphaFromRed_ = job.alphaFromRed;
    // The largest value the destination's alpha field holds, or 0 when it has no such field.
    fullAlpha_ = d_.alpha.mask >> d_.alpha.shift;
    if (fromImage_) imageRed_ = FieldsOf(*job.alphaFormat).red;
    if (key_) {
      const std::uint32_t t = job.transparentColor;
      // The key is brought into the source format first, so pixels are compared at the source's
      // precision, and colours that share the same raw fields become transparent together.
      std::uint32_t key = ColorFormat_PackColor(&source, (t >> 16) & 0xFF, (t >> 8) & 0xFF, t & 0xFF, 255);
      // For palette images the index is replaced by its entry, because Compose receives entries
      // too; two entries of equal colour then both match.
      if (source.bytesPerPixel == 1) key = ColorFormat_PaletteEntry(&source, static_cast<int>(key & 0xFF));
      keyRed_ = s_.red.Raw(key);
      keyGreen_ = s_.green.Raw(key);
      keyBlue_ = s_.blue.Raw(key);
    }
    adjust_ = s_.red.width != d_.red.width || s_.green.width != d_.green.width ||
              (fromImage_ && imageRed_.width != d_.alpha.width);
  }

  std::uint32_t Compose(std::uint32_t pixel, std::uint32_t alphaPixel) const {
    std::uint32_t r = s_.red.Raw(pixel);
    std::uint32_t g = s_.green.Raw(pixel);
    std::uint32_t b = s_.blue.Raw(pixel);
    std::uint32_t a = fullAlpha_;
    int alphaWidth = 0;  // the width to adjust alpha from; 0: already in place
    // The colour key goes before the alpha image, and that before the source's own alpha; with
    // none of them the pixel keeps full alpha. The key is compared with raw fields, so this must
    // stay ahead of the scaling.
    if (key_) {
      a = r == keyRed_ && g == keyGreen_ && b == keyBlue_ ? 0 : fullAlpha_;
    } else if (fromImage_) {
      a = imageRed_.Raw(alphaPixel);
      alphaWidth = imageRed_.width;
    } else if (s_.alpha.width != 0) {
      a = d_.alpha.width != 0 ? s_.alpha.Raw(pixel) : 0;
      alphaWidth = s_.alpha.width;
    }
    // Overrides the choice above with the unscaled red value: 5-bit red 31 stays 31 in an 8-bit
    // alpha field.
    if (alphaFromRed_) {
      a = r;
      alphaWidth = 0;
    }
    if (adjust_) {
      r = AdjustWidth(r, s_.red.width, d_.red.width);
      g = AdjustWidth(g, s_.green.width, d_.green.width);
      b = AdjustWidth(b, s_.blue.width, d_.blue.width);
      a = AdjustWidth(a, alphaWidth, d_.alpha.width);
    }
    // Comes after alpha was taken from red, which would otherwise already be 0.
    if (colorZero_) r = g = b = 0;
    // Every field is limited to its mask, so that a value wider than its
    // field (alpha taken from red into a narrower or absent alpha field)
    // cannot spill into its neighbours.
    return ((r << d_.red.shift) & d_.red.mask) | ((g << d_.green.shift) & d_.green.mask) |
           ((b << d_.blue.shift) & d_.blue.mask) | ((a << d_.alpha.shift) & d_.alpha.mask);
  }

 private:
  Fields s_, d_;
  Field imageRed_{};
  bool key_, fromImage_, colorZero_, alphaFromRed_, adjust_ = false;
  std::uint32_t fullAlpha_;
  std::uint32_t keyRed_ = 0, keyGreen_ = 0, keyBlue_ = 0;
};

void WriteLayoutPixel(std::uint8_t* p, const ColorFormat& f, std::uint32_t value) {
  switch (f.bytesPerPixel) {
    case 1:
      p[0] = static_cast<std::uint8_t>(value);
      break;
    case 2:
      StorePixel16(p, value | f.unusedMask);
      break;
    case 3:
      StorePixel24(p, value);
      break;
    case 4:
      StorePixel32(p, value | f.unusedMask);
      break;
    default:
      break;
  }
}

// Channel values in red, green, blue, alpha order.
struct FloatPixel {
  float c[4];
};
struct UnormPixel {
  std::uint32_t c[4];
};

float ReadFloat(const std::uint8_t* p, Side side, int channel) {
  if (side == Side::Half) return HalfToFloat(LoadPixel16(p + 2 * channel));
  return std::bit_cast<float>(LoadPixel32(p + 4 * channel));
}

// The first channel-count channels; absent ones read as `missing`.
template <typename Read>
UnormPixel ReadChannels(const ColorFormat& f, std::uint32_t missing, Read read) {
  UnormPixel out{{missing, missing, missing, missing}};
  for (int i = 0; i < f.channelCount && i < 4; ++i) out.c[i] = read(i);
  return out;
}

// Float values above 1 give `top`, above 0 value x top truncated, else 0.
std::uint32_t FloatToUnorm(float v, std::uint32_t top) {
  // NaN fails both comparisons and gives 0. With top 255, 0.5 gives 127, since 127.5 is truncated.
  if (v > 1.0f) return top;
  if (v > 0.0f) return static_cast<std::uint32_t>(v * static_cast<float>(top));
  return 0;
}

FloatPixel ReadAsFloat(const std::uint8_t* p, const ColorFormat& f, Side side) {
  // Absent channels stay at 1.0, so a source without alpha reads as opaque.
  FloatPixel out{{1.0f, 1.0f, 1.0f, 1.0f}};
  switch (side) {
    case Side::Layout: {
      const std::uint32_t pixel = ReadLayoutPixel(p, f);
      const Fields fields = FieldsOf(f);
      const Field* each[4] = {&fields.red, &fields.green, &fields.blue, &fields.alpha};
      for (int i = 0; i < 4; ++i) {
        if (each[i]->width != 0) {
          out.c[i] = static_cast<float>(each[i]->Raw(pixel)) / static_cast<float>(each[i]->Top());
        }
      }
      break;
    }
    case Side::Float32:
    case Side::Half:
      for (int i = 0; i < f.channelCount && i < 4; ++i) out.c[i] = ReadFloat(p, side, i);
      break;
    case Side::Channels16:
      for (int i = 0; i < f.channelCount && i < 4; ++i) {
        out.c[i] = static_cast<float>(LoadPixel16(p + 2 * i) / 65535.0);
      }
      break;
    case Side::Channels8:
      for (int i = 0; i < f.channelCount && i < 4; ++i) out.c[i] = static_cast<float>(p[i] / 255.0);
      break;
    case Side::Unsupported:
      break;
  }
  return out;
}

// Unsigned channels of `bits` bits (16 or 8).
UnormPixel ReadAsUnorm(const std::uint8_t* p, const ColorFormat& f, Side side, int bits) {
  const std::uint32_t top = bits == 16 ? 0xFFFF : 0xFF;
  switch (side) {
    case Side::Layout: {
      const std::uint32_t pixel = ReadLayoutPixel(p, f);
      const Fields fields = FieldsOf(f);
      const Field* each[4] = {&fields.red, &fields.green, &fields.blue, &fields.alpha};
      UnormPixel out{};
      for (int i = 0; i < 4; ++i) {
        // The product needs 64 bits, because a wide field times 0xFFFF passes 32. Absent fields
        // read as full, which also avoids dividing by a Top() of 0.
        out.c[i] =
            each[i]->width == 0
                ? top
                : static_cast<std::uint32_t>(each[i]->Raw(pixel) * std::uint64_t{top} / each[i]->Top());
      }
      return out;
    }
    case Side::Float32:
    case Side::Half:
      return ReadChannels(f, top, [&](int i) { return FloatToUnorm(ReadFloat(p, side, i), top); });
    case Side::Channels16:
      // Going to 8 bits keeps the high byte, so 0x80FF gives 0x80.
      return ReadChannels(
          f, top, [&](int i) { return bits == 16 ? LoadPixel16(p + 2 * i) : LoadPixel16(p + 2 * i) >> 8; });
    case Side::Channels8:
      // 257 is 0x101 and repeats the byte: 0xAB gives 0xABAB, and 255 gives 65535.
      return ReadChannels(f, top, [&](int i) { return bits == 16 ? p[i] * 257u : p[i]; });
    case Side::Unsupported:
      break;
  }
  return UnormPixel{{top, top, top, top}};
}

void WriteChannels(std::uint8_t* p, const ColorFormat& f, Side side, const std::uint8_t* source,
                   const ColorFormat& sourceFormat, Side sourceSide) {
  const int count = f.channelCount < 4 ? f.channelCount : 4;
  if (side == Side::Float32 || side == Side::Half) {
    // Float and half destinations read the source as float directly, so float sources are not cut
    // to the range 0 to 1 by an integer step on the way.
    const FloatPixel v = ReadAsFloat(source, sourceFormat, sourceSide);
    for (int i = 0; i < count; ++i) {
      if (side == Side::Half) {
        StorePixel16(p + 2 * i, FloatToHalf(FloatBits(v.c[i])));
      } else {
        StorePixel32(p + 4 * i, FloatBits(v.c[i]));
      }
    }
    return;
  }
  const int bits = side == Side::Channels16 ? 16 : 8;
  const UnormPixel v = ReadAsUnorm(source, sourceFormat, sourceSide, bits);
  for (int i = 0; i < count; ++i) {
    if (bits == 16) {
      StorePixel16(p + 2 * i, v.c[i]);
    } else {
      p[i] = static_cast<std::uint8_t>(v.c[i]);
    }
  }
}

}  // namespace

void Convert_GeneralPath(const ConvertJob& job) {
  const ColorFormat& s = *job.sourceFormat;
  const ColorFormat& d = *job.destinationFormat;
  const Side sourceSide = SideOf(s);
  const Side destinationSide = SideOf(d);
  // An unsupported side ends the job with the destination untouched.
  if (sourceSide == Side::Unsupported || destinationSide == Side::Unsupported) return;
  const bool viaIntermediate = sourceSide != Side::Layout;
  // A channel source is composed as if it were A8R8G8B8, with colour key and alpha image switched
  // off; colorZero and alphaFromRed still apply.
  const LayoutComposer composer(job, viaIntermediate ? IntermediateFormat() : s, !viaIntermediate);
  const int sourceBytes = s.bytesPerPixel;
  const int destinationBytes = d.bytesPerPixel;
  const int alphaBytes = job.alphaImage ? job.alphaFormat->bytesPerPixel : 0;

  for (int y = 0; y < job.height; ++y) {
    const std::uint8_t* sourceRow = job.source + std::int64_t{y} * job.sourcePitch;
    std::uint8_t* destinationRow = job.destination + std::int64_t{y} * job.destinationPitch;
    const std::uint8_t* alphaRow =
        job.alphaImage ? job.alphaImage + std::int64_t{y} * job.alphaPitch : nullptr;
    for (int x = 0; x < job.width; ++x) {
      const std::uint8_t* p = sourceRow + std::int64_t{x} * sourceBytes;
      std::uint8_t* out = destinationRow + std::int64_t{x} * destinationBytes;
      // Channel destinations bypass the composer, so colour key, alpha image, colorZero and
      // alphaFromRed have no effect on them.
      if (destinationSide != Side::Layout) {
        WriteChannels(out, d, destinationSide, p, s, sourceSide);
        continue;
      }
      std::uint32_t pixel;
      if (viaIntermediate) {
        const UnormPixel v = ReadAsUnorm(p, s, sourceSide, 8);
        // The order must match the masks of the intermediate format, which the composer splits by:
        // a half pixel of 1.0, 0.5, 0 without alpha becomes 0xFFFF7F00.
        pixel = v.c[3] << 24 | v.c[0] << 16 | v.c[1] << 8 | v.c[2];
      } else {
        pixel = ReadLayoutPixel(p, s);
      }
      const std::uint32_t alphaPixel =
          alphaRow && !viaIntermediate
              ? ReadLayoutPixel(alphaRow + std::int64_t{x} * alphaBytes, *job.alphaFormat)
              : 0;
      WriteLayoutPixel(out, d, composer.Compose(pixel, alphaPixel));
    }
  }
}

}  // namespace RuZiv
