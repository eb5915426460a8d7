// The glyph cache on the software path (memory caches), with IPAGothic at
// size 24, anti-aliased (type 2) and plain (type 0):
//   CacheGlyphs:  2,000 CJK ideographs rendered and stored in one batch
//                 (the cache emptied first), beside the GDI stand-in's
//                 glyph outlines of the same characters alone, which is
//                 the rendering every cache must pay.
//   FindCached:   1,000 characters of those looked up in the cache, as the
//                 text drawing does per character, beside the same lookups
//                 in a std::unordered_map from code to slot.
// Text drawing itself (the memory-cache writers) comes with the text
// layout; until then the lookups are the per-character cost measured.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "library/core/window/RzWindow.h"
#include "library/font/RzFont.h"
#include "library/font/cache/RzFontCache.h"
#include "library/font/RzFont_Internal.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"

namespace {

using namespace RuZiv;

constexpr int kCachedGlyphs = 2000;
constexpr int kDrawnCharacters = 1000;
constexpr std::uint32_t kFirstIdeograph = 0x4E00;

// The font system, started once for the whole run.
FontHandleData* FontOfType(FontType type) {
  static bool started = false;
  if (!started) {
    g_WindowState.active = 1;
    Font_InitializeSystem();
    started = true;
  }
  static std::unordered_map<FontType, FontHandleData*> fonts;
  if (auto found = fonts.find(type); found != fonts.end()) return found->second;
  const FontCreateSettings settings{1, 2024};
  const int handle = Font_CreateHandleFromFace(&settings, u"IPAGothic", 24, 4, type, 0, 0, 0, -1, 0);
  FontHandleData* font = handle >= 0 ? Font_GetHandleRecord(handle) : nullptr;
  fonts[type] = font;
  return font;
}

std::vector<std::uint32_t> Ideographs() {
  std::vector<std::uint32_t> codes(kCachedGlyphs);
  for (int i = 0; i < kCachedGlyphs; ++i)
    codes[static_cast<std::size_t>(i)] = kFirstIdeograph + static_cast<std::uint32_t>(i);
  return codes;
}

std::vector<std::uint32_t> DrawnText() {
  std::mt19937 random(24);
  std::vector<std::uint32_t> text(kDrawnCharacters);
  for (std::uint32_t& c : text) c = kFirstIdeograph + random() % kCachedGlyphs;
  return text;
}

void CacheGlyphs(benchmark::State& state) {
  FontHandleData* font = FontOfType(static_cast<FontType>(state.range(0)));
  if (font == nullptr) {
    state.SkipWithError("IPAGothic could not be made");
    return;
  }
  const std::vector<std::uint32_t> codes = Ideographs();
  for (auto _ : state) {
    Font_ResetGlyphCache(font);
    benchmark::DoNotOptimize(Font_CacheGlyphs(kCachedGlyphs, codes.data(), nullptr, font, 1));
  }
  state.SetItemsProcessed(state.iterations() * kCachedGlyphs);
}

void GdiOutlinesAlone(benchmark::State& state) {
  FontHandleData* font = FontOfType(static_cast<FontType>(state.range(0)));
  if (font == nullptr) {
    state.SkipWithError("IPAGothic could not be made");
    return;
  }
  const gdi::UINT format = state.range(0) == 2 ? gdi::GGO_GRAY4_BITMAP : gdi::GGO_BITMAP;
  const std::vector<std::uint32_t> codes = Ideographs();
  const gdi::MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  std::vector<unsigned char> buffer(64 * 1024);
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ previous = gdi::SelectObject(dc, font->windows.gdiFont);
  for (auto _ : state) {
    for (std::uint32_t code : codes) {
      gdi::GLYPHMETRICS gm{};
      const gdi::DWORD size = gdi::GetGlyphOutlineW(dc, code, format, &gm, 0, nullptr, &identity);
      benchmark::DoNotOptimize(gdi::GetGlyphOutlineW(dc, code, format, &gm, size, buffer.data(), &identity));
    }
  }
  gdi::SelectObject(dc, previous);
  gdi::DeleteDC(dc);
  state.SetItemsProcessed(state.iterations() * kCachedGlyphs);
}

void FindCached(benchmark::State& state) {
  FontHandleData* font = FontOfType(static_cast<FontType>(state.range(0)));
  if (font == nullptr) {
    state.SkipWithError("IPAGothic could not be made");
    return;
  }
  const std::vector<std::uint32_t> codes = Ideographs();
  Font_ResetGlyphCache(font);
  Font_CacheGlyphs(kCachedGlyphs, codes.data(), nullptr, font, 1);
  const std::vector<std::uint32_t> text = DrawnText();
  for (auto _ : state) {
    for (std::uint32_t code : text) {
      FontHandleData* holder = nullptr;
      int x = 0;
      int y = 0;
      benchmark::DoNotOptimize(Font_FindGlyph(font, code, 0, &holder, &x, &y, 1, 0));
    }
  }
  state.SetItemsProcessed(state.iterations() * kDrawnCharacters);
}

void FindInHashMap(benchmark::State& state) {
  FontHandleData* font = FontOfType(static_cast<FontType>(state.range(0)));
  if (font == nullptr) {
    state.SkipWithError("IPAGothic could not be made");
    return;
  }
  std::unordered_map<std::uint32_t, GlyphSlot*> slots;
  for (int i = 0; i < kCachedGlyphs; ++i)
    slots[kFirstIdeograph + static_cast<std::uint32_t>(i)] = &font->slots[i];
  const std::vector<std::uint32_t> text = DrawnText();
  for (auto _ : state)
    for (std::uint32_t code : text) benchmark::DoNotOptimize(slots.find(code)->second);
  state.SetItemsProcessed(state.iterations() * kDrawnCharacters);
}

BENCHMARK(CacheGlyphs)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiOutlinesAlone)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(FindCached)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindInHashMap)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
