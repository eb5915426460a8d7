// Vector loops of the conversions that move the most pixels: the red-blue
// swap between 32-bit layouts and R5G6B5 widened into 32 bits. Each row
// runs in SSE2 steps of 4 or 8 pixels and finishes with the scalar form.

#include "library/image/convert/RzConvertRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace RuZiv {

namespace {

// Runs vector first on each row. It returns how many pixels it finished, counted from the left,
// and scalar handles the rest one by one. Both must give the same value for the same pixel, or the
// row's tail would differ visibly from its start.
template <typename Vector, typename Scalar>
void ForEachRow(const ConvertJob& job, Vector vector, Scalar scalar) {
  for (int y = 0; y < job.height; ++y) {
    const std::uint8_t* s = job.source + std::int64_t{y} * job.sourcePitch;
    std::uint8_t* d = job.destination + std::int64_t{y} * job.destinationPitch;
    const int done = vector(s, d, job.width);
    for (int x = done; x < job.width; ++x) scalar(s, d, x);
  }
}

template <bool Abgr>
std::uint32_t WidenR5G6B5(std::uint32_t p) {
  // Pixel 0xF800 widens to 0x00F80000, and the swap and opaque alpha make it 0xFF0000F8.
  if constexpr (Abgr) return 0xFF000000 | SwapRedBlue(R5G6B5ToRgb8(p));
  return R5G6B5ToRgb8(p);
}

template <bool Abgr>
void WidenR5G6B5Rows(const ConvertJob& job) {
  ForEachRow(
      job,
      [](const std::uint8_t* s, std::uint8_t* d, int width) {
        // Without SSE2 this stays 0 and the scalar form converts the whole row.
        int x = 0;
#if defined(__SSE2__)
        const __m128i red = _mm_set1_epi32(0xF800);
        const __m128i green = _mm_set1_epi32(0x07E0);
        const __m128i blue = _mm_set1_epi32(0x001F);
        const __m128i zero = _mm_setzero_si128();
        auto widen = [&](__m128i p) {
          // Green lands in bits 10 to 15 in both layouts, so only red and blue differ between the
          // branches.
          const __m128i g = _mm_slli_epi32(_mm_and_si128(p, green), 5);
          if constexpr (Abgr) {
            // Red moves down to the low byte (0xF800 >> 8 = 0xF8) and blue up to bits 19 to 23
            // (0x1F << 19 = 0xF80000), which widens and swaps in one step.
            const __m128i r = _mm_srli_epi32(_mm_and_si128(p, red), 8);
            const __m128i b = _mm_slli_epi32(_mm_and_si128(p, blue), 19);
            return _mm_or_si128(_mm_or_si128(r, g),
                                _mm_or_si128(b, _mm_set1_epi32(static_cast<int>(0xFF000000))));
          } else {
            const __m128i r = _mm_slli_epi32(_mm_and_si128(p, red), 8);
            const __m128i b = _mm_slli_epi32(_mm_and_si128(p, blue), 3);
            return _mm_or_si128(_mm_or_si128(r, g), b);
          }
        };
        // The bound keeps the 16-byte load and the two 16-byte stores inside the row: a width of
        // 19 gives 16 pixels here and 3 in the scalar tail.
        for (; x + 8 <= width; x += 8) {
          const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * x));
          // Interleaving with zero extends each 16-bit pixel to a 32-bit lane, the low four first
          // and then the high four, so pixel order is kept. Unaligned access is needed because a
          // rectangle may start at any pixel.
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), widen(_mm_unpacklo_epi16(p, zero)));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x + 16), widen(_mm_unpackhi_epi16(p, zero)));
        }
#endif
        return x;
      },
      [](const std::uint8_t* s, std::uint8_t* d, int x) {
        StorePixel32(d + 4 * x, WidenR5G6B5<Abgr>(LoadPixel16(s + 2 * x)));
      });
}

}  // namespace

// orMask is ORed into each result after the swap, so 0xFF000000 forces opaque alpha and 0 keeps
// the source's top byte.
void SwapRedBlueRows(const ConvertJob& job, std::uint32_t orMask) {
  ForEachRow(
      job,
      [orMask](const std::uint8_t* s, std::uint8_t* d, int width) {
        int x = 0;
#if defined(__SSE2__)
        const __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
        const __m128i rest = _mm_set1_epi32(static_cast<int>(0xFF00FF00));
        const __m128i set = _mm_set1_epi32(static_cast<int>(orMask));
        for (; x + 4 <= width; x += 4) {
          const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
          const __m128i rb = _mm_and_si128(p, redBlue);
          // Each shift pushes the unwanted field out of its lane: 0x00110033 gives 0x00000011 and
          // 0x00330000, joined as 0x00330011.
          const __m128i swapped = _mm_or_si128(_mm_srli_epi32(rb, 16), _mm_slli_epi32(rb, 16));
          const __m128i kept = _mm_or_si128(_mm_and_si128(p, rest), set);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), _mm_or_si128(swapped, kept));
        }
#endif
        return x;
      },
      [orMask](const std::uint8_t* s, std::uint8_t* d, int x) {
        // Handles the up to three pixels left after the vector steps, or the full row without
        // SSE2.
        StorePixel32(d + 4 * x, SwapRedBlue(LoadPixel32(s + 4 * x)) | orMask);
      });
}

void R5G6B5ToXrgbRows(const ConvertJob& job) { WidenR5G6B5Rows<false>(job); }

void R5G6B5ToAbgrRows(const ConvertJob& job) { WidenR5G6B5Rows<true>(job); }

}  // namespace RuZiv
