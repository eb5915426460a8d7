// BaseImage_ConvertRect: resolving the options, and the integer paths tried
// before the per-pair loops and the general path.

#include <algorithm>
#include <cstring>

#include "library/image/convert/RzConvertRows.h"

namespace RuZiv {

namespace {

bool IsChannels16(const ColorFormat& f) {
  // Float channels are left out here because the caller tests isFloat on each side separately.
  return f.channelCount != 0 && f.bitsPerChannel == 16 && !f.isFloat;
}

bool SameChannelFormat(const ColorFormat& a, const ColorFormat& b) {
  // Masks are not compared, so this can only decide a plain copy between formats already known to
  // hold 16-bit or float channels.
  return a.isFloat == b.isFloat && a.bitsPerChannel == b.bitsPerChannel && a.channelCount == b.channelCount &&
         a.bytesPerPixel == b.bytesPerPixel;
}

bool SameMasks(const ColorFormat& a, const ColorFormat& b) {
  return a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask;
}

bool NoOptions(const ConvertJob& job) {
  // transparentColor and the palette comparison are not part of this test. The key colour has no
  // effect unless colorKey is set, and palettes are handled by an earlier branch.
  return !job.colorKey && !job.alphaFromImage && !job.colorZero && !job.alphaFromRed;
}

// Two 8-bit indices per destination byte, the first in the low nibble; an
// odd last pixel writes its index unchanged.
int PackNibbles(std::uint8_t* destination, int destinationPitch, int destinationX, int destinationY,
                const ConvertJob& job) {
  // An odd destinationX would start in the high nibble of a byte, which the pairing below cannot
  // express, so the call fails before anything is written.
  if (job.sourceFormat->colorBits != 8 || destinationX % 2 != 0) return -1;
  for (int y = 0; y < job.height; ++y) {
    const std::uint8_t* s = job.source + std::int64_t{y} * job.sourcePitch;
    // The row is computed from the raw destination pointer, not job.destination, because two
    // pixels share a byte: destinationX 6 starts at byte 3.
    std::uint8_t* d = destination + (std::int64_t{destinationY} + y) * destinationPitch + destinationX / 2;
    for (int x = 0; x < job.width; x += 2) {
      // Indices 3 and 10 give 3 | 10 << 4 = 0xA3. The width test keeps an odd row from reading one
      // index past its end.
      d[x / 2] = x + 1 < job.width ? static_cast<std::uint8_t>(s[x] | s[x + 1] << 4) : s[x];
    }
  }
  return 0;
}

// Each index becomes the destination entry nearest to its source entry.
void RemapPalette(const ConvertJob& job) {
  // The nearest-colour search runs once per palette entry, so each pixel costs only a table
  // lookup.
  std::uint8_t remap[kPaletteEntries];
  for (int i = 0; i < kPaletteEntries; ++i) {
    const std::uint8_t* e = job.sourceFormat->palette[i];
    // Palette entries hold blue first, while ColorFormat_PackColor takes red first, hence the
    // reversed byte order.
    remap[i] = static_cast<std::uint8_t>(ColorFormat_PackColor(job.destinationFormat, e[2], e[1], e[0], 0));
  }
  MapRows<1, 1>(job, [&remap](std::uint32_t index) { return remap[index]; });
}

// 16-, 24- and 32-bit pixels into a palette: the nearest entry to the raw
// (unscaled) field values. Runs of equal pixels reuse the last search.
void NearestIndexRows(const ConvertJob& job) {
  const ColorFormat& s = *job.sourceFormat;
  const int bytes = s.bytesPerPixel;
  // Sources with channels, or with a pixel size other than 2 to 4 bytes, leave the destination
  // untouched.
  if (s.channelCount != 0 || bytes < 2 || bytes > 4) return;
  auto field = [](std::uint32_t p, std::uint32_t mask, int shift) {
    // A field is moved down but not widened: with mask 0xF800 and shift 11, pixel 0xF800 yields
    // 31, not 255.
    return static_cast<int>((p & mask) >> shift);
  };
  // Marks whether lastPixel holds a real pixel. Without it a first pixel of value 0 would match
  // the initial lastPixel and take index 0 without a search. The cache carries over from one row
  // to the next.
  bool cached = false;
  std::uint32_t lastPixel = 0;
  std::uint8_t lastIndex = 0;
  for (int y = 0; y < job.height; ++y) {
    const std::uint8_t* row = job.source + std::int64_t{y} * job.sourcePitch;
    std::uint8_t* out = job.destination + std::int64_t{y} * job.destinationPitch;
    for (int x = 0; x < job.width; ++x) {
      const std::uint32_t p = LoadPixel(row + x * bytes, bytes);
      if (!cached || p != lastPixel) {
        lastIndex = static_cast<std::uint8_t>(ColorFormat_PackColor(
            job.destinationFormat, field(p, s.redMask, s.redShift), field(p, s.greenMask, s.greenShift),
            field(p, s.blueMask, s.blueShift), field(p, s.alphaMask, s.alphaShift)));
        lastPixel = p;
        cached = true;
      }
      out[x] = lastIndex;
    }
  }
}

// Plain index copy; the highest index copied.
int CopyIndices(const ConvertJob& job) {
  int highest = 0;
  for (int y = 0; y < job.height; ++y) {
    const std::uint8_t* s = job.source + std::int64_t{y} * job.sourcePitch;
    std::memcpy(job.destination + std::int64_t{y} * job.destinationPitch, s,
                static_cast<std::size_t>(job.width));
    // Dereferencing max_element needs at least one pixel per row, which BaseImage_ConvertRect
    // ensures by rejecting empty rectangles.
    highest = std::max<int>(highest, *std::max_element(s, s + job.width));
  }
  return highest;
}

// Equal colour layouts with colour key: alpha bits cleared on key pixels
// (compared as stored; 32-bit pixels first get every bit outside the
// colour masks set), set on all others.
void KeyedCopy(const ConvertJob& job) {
  const ColorFormat& d = *job.destinationFormat;
  const int bytes = d.bytesPerPixel;
  // The key is packed in the destination's layout, which also describes the source pixels because
  // the caller has found the colour masks equal.
  const std::uint32_t key =
      ColorFormat_PackColor(&d, (job.transparentColor >> 16) & 0xFF, (job.transparentColor >> 8) & 0xFF,
                            job.transparentColor & 0xFF, 255);
  // With colour masks covering the low 24 bits this is 0xFF000000, so whatever a 32-bit source
  // stores in its top byte cannot affect the comparison.
  const std::uint32_t outside = bytes == 4 ? ~(d.redMask | d.greenMask | d.blueMask) : 0;
  const std::uint32_t alpha = d.alphaMask;
  auto keyed = [key, outside, alpha](std::uint32_t p) {
    p |= outside;
    // With alpha mask 0xFF000000, pixel 0x00123456 has become 0xFF123456 by now. It is stored as
    // 0x00123456 if it equals the key and as 0xFF123456 otherwise.
    return p == key ? p & ~alpha : p | alpha;
  };
  if (bytes == 2) MapRows<2, 2>(job, keyed);
  if (bytes == 3) MapRows<3, 3>(job, keyed);
  if (bytes == 4) MapRows<4, 4>(job, keyed);
}

// The first matching branch wins, so the order matters: palette destinations come first, then
// equal layouts, then the per-pair tables, and the general path takes what is left. The separate
// destination arguments serve only the 4-bit case.
int IntegerPaths(const ConvertJob& job, std::uint8_t* destination, int destinationPitch, int destinationX,
                 int destinationY, bool comparePalettes) {
  const ColorFormat& s = *job.sourceFormat;
  const ColorFormat& d = *job.destinationFormat;
  if (d.channelCount == 0 && d.colorBits == 4) {
    return PackNibbles(destination, destinationPitch, destinationX, destinationY, job);
  }
  const bool sourceIndexed = s.channelCount == 0 && s.colorBits == 8;
  const bool destinationIndexed = d.channelCount == 0 && d.colorBits == 8;
  // Tested ahead of the index copy, which would keep the numbers but change the colours. Equal
  // palettes fall through to that copy.
  if (comparePalettes && sourceIndexed && destinationIndexed &&
      std::memcmp(s.palette, d.palette, sizeof(s.palette)) != 0) {
    RemapPalette(job);
    return 0;
  }
  if (destinationIndexed && !sourceIndexed && !job.alphaFromRed) {
    NearestIndexRows(job);
    return 0;
  }
  // The only branch whose result carries data: the highest index copied goes back to the caller,
  // where the other successful branches return 0.
  if (destinationIndexed && sourceIndexed && !job.colorZero && !job.alphaFromRed) return CopyIndices(job);
  if (s.channelCount == 0 && d.channelCount == 0 && s.colorBits == d.colorBits && SameMasks(s, d) &&
      s.alphaMask == d.alphaMask && NoOptions(job)) {
    CopyRows(job, d.bytesPerPixel);
    return 0;
  }
  // Alpha masks are not compared. colorKey is set only when the source has no alpha and the
  // destination has some, so this pairs an X layout with its A counterpart.
  if (job.colorKey && s.channelCount == 0 && d.channelCount == 0 && s.colorBits == d.colorBits &&
      SameMasks(s, d) && (d.colorBits == 16 || d.colorBits == 24 || d.colorBits == 32)) {
    KeyedCopy(job);
    return 0;
  }
  // The per-pair loops know nothing of colorZero, alphaFromRed or a separate alpha image, so any
  // of these goes to the general path. So does a pair for which the fast path returns false.
  if (!job.colorZero && !job.alphaFromRed && job.alphaImage == nullptr) {
    if (job.colorKey ? Convert_KeyedFastPath(job) : Convert_FastPath(job)) return 0;
  }
  Convert_GeneralPath(job);
  return 0;
}

}  // namespace

int BaseImage_ConvertRect(std::uint8_t* destination, int destinationPitch,
                          const ColorFormat* destinationFormat, const std::uint8_t* source, int sourcePitch,
                          const ColorFormat* sourceFormat, const std::uint8_t* alphaImage, int alphaPitch,
                          const ColorFormat* alphaFormat, int destinationX, int destinationY,
                          const ImageRect* sourceRect, int colorKey, std::uint32_t transparentColor,
                          int colorZero, int alphaFromRed, int comparePalettes) {
  // An empty or inverted rectangle returns -1 with nothing written. Later code relies on width and
  // height being at least 1.
  if (sourceRect->left >= sourceRect->right || sourceRect->top >= sourceRect->bottom) return -1;
  const ColorFormat& s = *sourceFormat;
  const ColorFormat& d = *destinationFormat;
  // An alpha image without a format cannot be addressed, so it is treated as absent.
  if (alphaImage != nullptr && alphaFormat == nullptr) alphaImage = nullptr;

  const bool destinationAlpha = d.alphaMask != 0;
  const bool sourceAlpha = s.alphaMask != 0;
  const bool alphaAvailable = destinationAlpha && (sourceAlpha || alphaImage != nullptr);

  ConvertJob job{};
  job.destinationFormat = destinationFormat;
  job.destinationPitch = destinationPitch;
  // The 64-bit factors keep row and column offsets from overflowing int on large images.
  job.destination = destination + std::int64_t{destinationY} * destinationPitch +
                    std::int64_t{destinationX} * d.bytesPerPixel;
  job.sourceFormat = sourceFormat;
  job.sourcePitch = sourcePitch;
  job.source =
      source + std::int64_t{sourceRect->top} * sourcePitch + std::int64_t{sourceRect->left} * s.bytesPerPixel;
  if (alphaImage != nullptr) {
    job.alphaFormat = alphaFormat;
    job.alphaPitch = alphaPitch;
    // The alpha image is read at the source rectangle's own position, so it must share the
    // source's coordinates.
    job.alphaImage = alphaImage + std::int64_t{sourceRect->top} * alphaPitch +
                     std::int64_t{sourceRect->left} * alphaFormat->bytesPerPixel;
  }
  job.width = static_cast<int>(std::int64_t{sourceRect->right} - sourceRect->left);
  job.height = static_cast<int>(std::int64_t{sourceRect->bottom} - sourceRect->top);
  // The key applies only where the destination has alpha and nothing else supplies it. X8R8G8B8
  // into A8R8G8B8 honours the key, while a source with its own alpha, an alpha image or
  // alphaFromRed switches it off.
  job.colorKey = colorKey != 0 && !alphaAvailable && destinationAlpha && alphaFromRed == 0;
  job.transparentColor = transparentColor;
  job.colorZero = colorZero != 0;
  job.alphaFromRed = alphaFromRed != 0;
  // The source's own alpha takes precedence over the separate image.
  job.alphaFromImage = destinationAlpha && alphaImage != nullptr && !sourceAlpha;

  // Sides with 16-bit integer or float channels are copied unchanged when
  // their formats are identical, else converted pixel by pixel.
  if (IsChannels16(s) || IsChannels16(d) || s.isFloat || d.isFloat) {
    // Even identical formats need the general path once an option is set, since a row copy would
    // ignore it.
    if (SameChannelFormat(s, d) && NoOptions(job)) {
      CopyRows(job, d.bytesPerPixel);
    } else {
      Convert_GeneralPath(job);
    }
    return 0;
  }
  return IntegerPaths(job, destination, destinationPitch, destinationX, destinationY, comparePalettes != 0);
}

}  // namespace RuZiv
