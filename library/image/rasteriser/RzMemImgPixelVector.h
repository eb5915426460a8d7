#pragma once
// SSE2 rows of the pixel rules that move the most pixels: 32-bit blends by
// one factor below 256 (the source's alpha, or the parameter) or by the
// source's alpha times the parameter, the packed
// add and subtract of an untinted, unweighted source, and the doubled
// pixels of a copy enlarged twice. Each handles
// whole groups of four pixels and returns how many it drew; the scalar rule
// draws the rest. The results are those of the scalar rule, bit for bit.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace RuZiv::memimg_vector {

#if defined(__SSE2__)

inline constexpr bool kAvailable = true;

namespace detail {

// (d x (256 - f) + s x f) / 256 per channel in 16-bit lanes; every
// product and sum stays below 65536.
inline __m128i Lerp16(__m128i d, __m128i s, __m128i f) {
  const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(256), f);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, inverse), _mm_mullo_epi16(s, f)), 8);
}

// floor(x / 255) for x = p x s below 65536, without a division.
inline __m128i DivideBy255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Three colour channels from `blended`, the fourth byte from `d`.
inline __m128i KeepFourthByte(__m128i blended, __m128i d) {
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  return _mm_or_si128(_mm_and_si128(blended, colour), _mm_andnot_si128(colour, d));
}

// Four 32-bit pixels blended per channel by 16-bit factors, two pixels
// to a register half; `lerp` maps (d, s, factors) of 16-bit lanes.
template <class Lerp>
__m128i BlendFour(__m128i d, __m128i s, __m128i factorsLow, __m128i factorsHigh, Lerp lerp) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = lerp(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), factorsLow);
  const __m128i high = lerp(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), factorsHigh);
  return KeepFourthByte(_mm_packus_epi16(low, high), d);
}

// Each pixel's alpha (times p when given) in the four 16-bit lanes of its
// half of the register.
inline void SpreadAlpha(__m128i s, __m128i* low, __m128i* high) {
  const __m128i a = _mm_srli_epi32(s, 24);
  const __m128i both = _mm_or_si128(a, _mm_slli_epi32(a, 16));
  *low = _mm_unpacklo_epi32(both, both);
  *high = _mm_unpackhi_epi32(both, both);
}

// By the source's alpha: (d x (256 - a) + s x a) / 256.
inline __m128i ByAlpha(__m128i d, __m128i s) {
  __m128i low, high;
  SpreadAlpha(s, &low, &high);
  return BlendFour(d, s, low, high, Lerp16);
}

// By one factor below 256 for every pixel.
inline __m128i ByFactor(__m128i d, __m128i s, __m128i factor) {
  return BlendFour(d, s, factor, factor, Lerp16);
}

// By the source's alpha times p (both below 256) in 16 fraction bits:
// d + floor((s - d) x a x p / 65536) per channel, which is
// (d x (65536 - a x p) + s x a x p) / 65536 exactly. The signed high half
// of the 16-bit product gives the floor; a factor of 32768 or more reads
// as negative there, which adding (s - d) once puts right.
inline __m128i ByScaledAlpha(__m128i d, __m128i s, __m128i p) {
  __m128i low, high;
  SpreadAlpha(s, &low, &high);
  return BlendFour(d, s, _mm_mullo_epi16(low, p), _mm_mullo_epi16(high, p),
                   [](__m128i dl, __m128i sl, __m128i f) {
                     const __m128i x = _mm_sub_epi16(sl, dl);
                     return _mm_add_epi16(
                         dl, _mm_add_epi16(_mm_mulhi_epi16(x, f), _mm_and_si128(x, _mm_srai_epi16(f, 15))));
                   });
}

inline __m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

}  // namespace detail

// Blends by each source pixel's alpha (its fourth byte), or by `factor`
// when PerPixelAlpha is false; the destination keeps its fourth byte.
template <bool PerPixelAlpha>
int LerpRow32(std::uint8_t* dst, const std::uint8_t* src, int n, std::uint32_t factor) {
  const __m128i constant = _mm_set1_epi16(static_cast<short>(factor));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = detail::Load(src + 4 * i);
    const __m128i d = detail::Load(dst + 4 * i);
    detail::Store(dst + 4 * i, PerPixelAlpha ? detail::ByAlpha(d, s) : detail::ByFactor(d, s, constant));
  }
  return i;
}

// Blends by each source pixel's alpha times `parameter`.
inline int LerpRowScaledAlpha32(std::uint8_t* dst, const std::uint8_t* src, int n, std::uint32_t parameter) {
  const __m128i p = _mm_set1_epi16(static_cast<short>(parameter));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    detail::Store(dst + 4 * i,
                  detail::ByScaledAlpha(detail::Load(dst + 4 * i), detail::Load(src + 4 * i), p));
  }
  return i;
}

// A whole row of an alpha source with the transparency test, for the
// plain copy (Mode 0) and the blend by the parameter (Mode 1): alpha 0
// leaves the pixel, alpha 255 is drawn plain (copied whole, or blended by
// the parameter alone), any other alpha weighted by it. Both forms are
// worked out for a group of four and each pixel takes its own.
template <int Mode>
int KeyedAlphaRow32(std::uint8_t* dst, const std::uint8_t* src, int n, std::uint32_t parameter) {
  static_assert(Mode == 0 || Mode == 1);
  const __m128i p = _mm_set1_epi16(static_cast<short>(parameter));
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi32(255);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = detail::Load(src + 4 * i);
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i clear = _mm_cmpeq_epi32(a, zero);
    const __m128i opaque = _mm_cmpeq_epi32(a, full);
    const int clearBits = _mm_movemask_ps(_mm_castsi128_ps(clear));
    if (clearBits == 0xF) continue;
    const int opaqueBits = _mm_movemask_ps(_mm_castsi128_ps(opaque));
    if (Mode == 0 && opaqueBits == 0xF) {
      detail::Store(dst + 4 * i, s);
      continue;
    }
    const __m128i d = detail::Load(dst + 4 * i);
    const __m128i plain = Mode == 0 ? s : detail::ByFactor(d, s, p);
    __m128i out = plain;
    if (opaqueBits != 0xF) {
      const __m128i weighted = Mode == 0 ? detail::ByAlpha(d, s) : detail::ByScaledAlpha(d, s, p);
      // Alpha 0 weighs the source by nothing: the weighted form is d there.
      out = _mm_or_si128(_mm_and_si128(opaque, plain), _mm_andnot_si128(opaque, weighted));
    }
    detail::Store(dst + 4 * i, out);
  }
  return i;
}

// How many of the n pixels from src in a row, in whole groups of four,
// have the alpha `alpha` (0 or 255), or, for -1, an alpha that is neither.
inline int AlphaSpan32(const std::uint8_t* src, int n, int alpha) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi32(255);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i a = _mm_srli_epi32(detail::Load(src + 4 * i), 24);
    __m128i same;
    if (alpha == 0) {
      same = _mm_cmpeq_epi32(a, zero);
    } else if (alpha == 255) {
      same = _mm_cmpeq_epi32(a, full);
    } else {
      same = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi32(a, zero), _mm_cmpeq_epi32(a, full)),
                              _mm_set1_epi32(-1));
    }
    const int mask = _mm_movemask_ps(_mm_castsi128_ps(same));
    if (mask != 0xF) return i + __builtin_ctz(~mask);
  }
  return i;
}

// The packed 32-bit add (Add) or subtract of the source's colour scaled by
// the parameter p (1 to 255): floor(p x s / 255) per channel.
template <bool Add>
int AddRow32(std::uint8_t* dst, const std::uint8_t* src, int n, std::uint32_t p) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i parameter = _mm_set1_epi16(static_cast<short>(p));
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 4 * i));
    if (p != 255) {
      const __m128i low = detail::DivideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), parameter));
      const __m128i high = detail::DivideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), parameter));
      s = _mm_packus_epi16(low, high);
    }
    s = _mm_and_si128(s, colour);
    __m128i result;
    if constexpr (Add) {
      const __m128i lanes = _mm_set1_epi32(0x00FEFEFF);
      const __m128i sum = _mm_add_epi32(_mm_and_si128(s, lanes), _mm_and_si128(d, lanes));
      const __m128i c = _mm_and_si128(sum, _mm_set1_epi32(0x01010100));
      const __m128i low = _mm_and_si128(_mm_or_si128(s, d), _mm_set1_epi32(0x00010100));
      result = _mm_or_si128(_mm_or_si128(sum, _mm_sub_epi32(c, _mm_srli_epi32(c, 8))), low);
    } else {
      const __m128i e = _mm_sub_epi32(_mm_or_si128(d, _mm_set1_epi32(0x01010100)),
                                      _mm_and_si128(s, _mm_set1_epi32(static_cast<int>(0xFEFEFEFF))));
      const __m128i c = _mm_and_si128(e, _mm_set1_epi32(0x01010100));
      result = _mm_and_si128(_mm_sub_epi32(c, _mm_srli_epi32(c, 8)), e);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), result);
  }
  return i;
}

// The 2x enlargement of a plain 32-bit copy: each of `pairs` source pixels
// written twice side by side. Handles whole groups of four source pixels
// and returns how many it took.
inline int DoubleRow32(std::uint8_t* dst, const std::uint8_t* src, int pairs) {
  int i = 0;
  for (; i + 4 <= pairs; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8 * i), _mm_unpacklo_epi32(s, s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8 * i + 16), _mm_unpackhi_epi32(s, s));
  }
  return i;
}

#else

inline constexpr bool kAvailable = false;
inline int DoubleRow32(std::uint8_t*, const std::uint8_t*, int) { return 0; }
template <bool PerPixelAlpha>
int LerpRow32(std::uint8_t*, const std::uint8_t*, int, std::uint32_t) {
  return 0;
}
template <bool Add>
int AddRow32(std::uint8_t*, const std::uint8_t*, int, std::uint32_t) {
  return 0;
}
inline int LerpRowScaledAlpha32(std::uint8_t*, const std::uint8_t*, int, std::uint32_t) { return 0; }
inline int AlphaSpan32(const std::uint8_t*, int, int) { return 0; }
template <int Mode>
int KeyedAlphaRow32(std::uint8_t*, const std::uint8_t*, int, std::uint32_t) {
  return 0;
}

#endif

}  // namespace RuZiv::memimg_vector
