// The Windows part of a font: the GDI font made from the font's face,
// size, thickness, italic flag and charset, with the metrics and kerning
// pairs the rest of the font system works with.

#include <atomic>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzText.h"
#include "library/core/text/RzTextFormat.h"
#include "library/core/window/RzWindow.h"
#include "library/font/faces/RzFontWinApi.h"
#include "library/font/RzFont_Internal.h"

namespace RuZiv {

std::atomic<std::int32_t> g_FontLackingJapaneseLogged{0};

namespace {

// The face asked for when the font has none.
constexpr const char16_t* kDefaultGdiFace = u"ＭＳ ゴシック";
constexpr int kLocalMatchEntries = 16;

constexpr gdi::MAT2 kIdentityMatrix = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// Supersampled types draw through a font S times larger.
int SupersamplingScale(FontType type) {
  switch (type) {
    case 18:
    case 19:
      return 4;
    case 34:
    case 35:
      return 8;
    case 50:
    case 51:
      return 16;
    default:
      return 1;
  }
}

bool NameInList(const char16_t* names, int count, const char16_t* face) {
  for (int i = 0; i < count; ++i)
    if (WideText_Compare(names + static_cast<std::ptrdiff_t>(i) * kFaceNameEntryUnits, face) == 0)
      return true;
  return false;
}

// With the automatic charset: when the face is not installed under exactly
// its name for the font's charset, the charset is dropped. -1 when memory
// is short.
int DropCharsetUnlessInstalled(FontHandleData* font) {
  const char16_t* face = font->wideFaceName[0] == u'@' ? font->wideFaceName + 1 : font->wideFaceName;
  char16_t local[kLocalMatchEntries * kFaceNameEntryUnits] = {};
  int count = Font_CountFaceNameMatches(local, kLocalMatchEntries, face, font->metrics.charset);
  bool found = NameInList(local, count < kLocalMatchEntries ? count : kLocalMatchEntries, face);
  if (count >= kLocalMatchEntries) {
    const int all = Font_CountFaceNameMatches(nullptr, 0, face, font->metrics.charset);
    auto* names = static_cast<char16_t*>(
        Memory_Alloc(static_cast<std::size_t>(all > 0 ? all : 1) * kFaceNameEntryBytes, __FILE__, __LINE__));
    if (names == nullptr) return -1;
    count = Font_CountFaceNameMatches(names, all, face, font->metrics.charset);
    found = NameInList(names, count, face);
    Memory_Free(names);
  }
  if (!found) font->metrics.charset = 0;
  return 0;
}

gdi::HFONT CreateGdiFont(const FontHandleData* font, int height, std::uint8_t charset, int italic,
                         const char16_t* face) {
  return WinApi_CreateFont(height, 0, 0, 0, font->metrics.thickness * 100, static_cast<gdi::DWORD>(italic), 0,
                           0, charset, gdi::OUT_DEFAULT_PRECIS, gdi::CLIP_DEFAULT_PRECIS,
                           gdi::NONANTIALIASED_QUALITY, gdi::FIXED_PITCH, face);
}

// One pass of step 3: the GDI font at `height`. 0, or -1 after logging.
int MakeGdiFont(FontHandleData* font, int height, int automaticCharset) {
  FontWindowsPart& part = *font->windowsPart;
  if (part.gdiFont != nullptr) {
    g_WinApi.DeleteObject(part.gdiFont);
    part.gdiFont = nullptr;
  }
  const int italic = font->metrics.italic;
  if (font->wideFaceName[0] != 0) {
    if (automaticCharset != 0 && DropCharsetUnlessInstalled(font) < 0) return -1;
    const char16_t* face = font->wideFaceName;
    part.gdiFont = CreateGdiFont(font, height, Font_Win_GdiCharset(font->metrics.charset), italic, face);
    if (part.gdiFont == nullptr)
      part.gdiFont = CreateGdiFont(font, height, gdi::DEFAULT_CHARSET, italic, face);
    if (part.gdiFont == nullptr)
      part.gdiFont = CreateGdiFont(font, height, gdi::SHIFTJIS_CHARSET, italic, face);
    if (part.gdiFont == nullptr) {
      Log_Add(u"指定のフォントの作成に失敗しました\n");
      return -1;
    }
    return 0;
  }
  part.gdiFont =
      CreateGdiFont(font, height, Font_Win_GdiCharset(font->metrics.charset), italic, kDefaultGdiFace);
  if (part.gdiFont == nullptr)
    part.gdiFont = CreateGdiFont(font, height, gdi::DEFAULT_CHARSET, 0, kDefaultGdiFace);
  if (part.gdiFont == nullptr) part.gdiFont = CreateGdiFont(font, height, gdi::DEFAULT_CHARSET, 0, u"");
  if (part.gdiFont == nullptr) {
    Log_Add(u"フォントの作成に失敗しました\n");
    return -1;
  }
  return 0;
}

// The face GDI was asked for becomes the font's face.
void TakeFaceFromGdiFont(FontHandleData* font) {
  if (g_WinApi.GetObjectW == nullptr) return;
  gdi::LOGFONTW logFont{};
  if (g_WinApi.GetObjectW(font->windowsPart->gdiFont, sizeof(logFont), &logFont) == 0) return;
  char16_t face[gdi::LF_FACESIZE + 1] = {};
  std::memcpy(face, logFont.lfFaceName, sizeof(logFont.lfFaceName));
  WideText_CopyBounded(font->wideFaceName, sizeof(font->wideFaceName), face);
}

// Reads GDI's pairs into the font's table, sorted by first × 65,536 +
// second, amounts divided by the supersampling scale. 0, or -1 after logging.
int ReadKerningPairs(FontHandleData* font, gdi::HDC dc, int scale) {
  const gdi::DWORD count =
      g_WinApi.GetKerningPairsW != nullptr ? g_WinApi.GetKerningPairsW(dc, 0, nullptr) : 0;
  font->metrics.kerningPairCount = count;
  if (count == 0) return 0;
  auto* pairs =
      static_cast<gdi::KERNINGPAIR*>(Memory_Alloc(count * sizeof(gdi::KERNINGPAIR), __FILE__, __LINE__));
  if (pairs == nullptr) {
    Log_Add(u"カーニングペア情報を一時的に格納するメモリの確保に失敗しました in CFont");
    return -1;
  }
  font->kerningTable =
      static_cast<FontKerningPair*>(Memory_AllocZeroed(count * sizeof(FontKerningPair), __FILE__, __LINE__));
  if (font->kerningTable == nullptr) {
    Memory_Free(pairs);
    Log_Add(u"カーニングペア情報を格納するメモリの確保に失敗しました in CFont");
    return -1;
  }
  const gdi::DWORD read = g_WinApi.GetKerningPairsW(dc, count, pairs);
  font->metrics.kerningPairCount = read;
  const auto key = [](std::uint32_t first, std::uint32_t second) { return first * 65536u + second; };
  for (gdi::DWORD n = 0; n < read; ++n) {
    const std::uint32_t k = key(pairs[n].wFirst, pairs[n].wSecond);
    gdi::DWORD at = 0;
    while (at < n && key(font->kerningTable[at].first, font->kerningTable[at].second) < k) ++at;
    std::memmove(font->kerningTable + at + 1, font->kerningTable + at, (n - at) * sizeof(FontKerningPair));
    font->kerningTable[at] =
        FontKerningPair{pairs[n].wFirst, pairs[n].wSecond, (pairs[n].iKernAmount + scale / 4) / scale, 0};
  }
  Memory_Free(pairs);
  return 0;
}

// A font for Japanese text (or for any text, with the default charset)
// that GDI found without kana or kanji draws them as boxes, or with another
// face, with nothing to say why: the first such font since the font system
// started says which face was asked for and which was found.
void LogWhenLackingJapanese(const FontHandleData* font, gdi::HDC dc) {
  const std::uint8_t charset = Font_Win_GdiCharset(font->metrics.charset);
  if (charset != gdi::SHIFTJIS_CHARSET && charset != gdi::DEFAULT_CHARSET) return;
  if (g_WinApi.GetGlyphIndicesW == nullptr || g_WinApi.GetTextFaceW == nullptr) return;
  static constexpr char16_t kProbe[] = u"\u3042\u30A2\u6F22";  // hiragana, katakana, kanji
  constexpr int kProbeUnits = 3;
  gdi::WORD indices[kProbeUnits] = {};
  if (g_WinApi.GetGlyphIndicesW(dc, kProbe, kProbeUnits, indices, gdi::GGI_MARK_NONEXISTING_GLYPHS) !=
      static_cast<gdi::DWORD>(kProbeUnits))
    return;
  bool lacking = false;
  for (gdi::WORD index : indices) lacking = lacking || index == 0xFFFF;
  if (!lacking || g_FontLackingJapaneseLogged.exchange(1) != 0) return;
  char16_t found[gdi::LF_FACESIZE + 1] = {};
  if (g_WinApi.GetTextFaceW(dc, gdi::LF_FACESIZE, found) <= 0) found[0] = 0;
  const char16_t* asked = font->wideFaceName[0] != 0 ? font->wideFaceName : kDefaultGdiFace;
  char16_t line[256];
  WideText_Format(
      line, 256,
      u"フォント「%s」として見つかった「%s」には日本語の文字がありません"
      u"（かなと漢字は、持っている別のフォントで描くか、どのフォントにも無ければ四角になります）\n",
      asked, found);
  Log_Add(line);
}

// What a failed creation leaves: nothing.
int FailCreation(FontHandleData* font, gdi::HDC dc, gdi::HGDIOBJ previous) {
  if (dc != nullptr) {
    g_WinApi.SelectObject(dc, previous);
    g_WinApi.DeleteDC(dc);
  }
  if (font->kerningTable != nullptr) {
    Memory_Free(font->kerningTable);
    font->kerningTable = nullptr;
  }
  Font_Win_ReleaseHandle(font);
  return -1;
}

}  // namespace

int Font_Win_CreateGdiFont(const FontCreateSettings* /*settings*/, FontHandleData* font,
                           int automaticCharset) {
  WinApi_EnsureBound();
  if (g_WindowState.windowDestroyed != 0) return -1;
  if (font->fromDataImage != 0) return 0;
  const int scale = SupersamplingScale(font->type);
  const int height = font->metrics.size * scale;
  int extra = 0;
  int firstHeight = 0;
  gdi::TEXTMETRICW tm{};
  gdi::HDC dc = nullptr;
  gdi::HGDIOBJ previous = nullptr;
  for (int pass = 0;; ++pass) {
    if (MakeGdiFont(font, height + extra, automaticCharset) < 0) return FailCreation(font, nullptr, nullptr);
    TakeFaceFromGdiFont(font);
    dc = g_WinApi.CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
      Log_Add(u"デバイスコンテキストの取得に失敗しました\n");
      return FailCreation(font, nullptr, nullptr);
    }
    previous = g_WinApi.SelectObject(dc, font->windowsPart->gdiFont);
    WinApi_GetTextMetrics(dc, &tm);
    const int leading = tm.tmInternalLeading + tm.tmExternalLeading;
    if (pass > 0 || leading <= 0) break;
    // Make the font taller by its leading, so that the size is the
    // characters' own height.
    const double grown = static_cast<double>(height) / (1.0 - static_cast<double>(leading) / tm.tmHeight);
    extra = static_cast<int>(static_cast<float>(grown)) - height;
    firstHeight = tm.tmHeight;
    g_WinApi.SelectObject(dc, previous);
    g_WinApi.DeleteDC(dc);
    dc = nullptr;
  }
  FontMetricsBlock& metrics = font->metrics;
  metrics.leadingAllowance =
      static_cast<std::uint16_t>(firstHeight != 0 ? (tm.tmHeight - firstHeight) / scale : 0);
  metrics.cellSize = static_cast<std::uint16_t>(
      metrics.italic != 0 ? (tm.tmMaxCharWidth * 135 / scale + 540) / 100 : tm.tmMaxCharWidth / scale + 4);
  metrics.height = static_cast<std::uint16_t>(tm.tmHeight / scale + 1);
  metrics.ascent =
      static_cast<std::uint16_t>(tm.tmAscent / scale + (tm.tmAscent % scale >= scale / 2 ? 1 : 0));

  gdi::GLYPHMETRICS space{};
  if (WinApi_GetGlyphOutline(dc, u' ', gdi::GGO_BITMAP, &space, 0, nullptr, &kIdentityMatrix) ==
      gdi::GDI_ERROR)
    font->windowsPart->useTextOut = 1;
  if (ReadKerningPairs(font, dc, scale) < 0) return FailCreation(font, dc, previous);
  LogWhenLackingJapanese(font, dc);
  g_WinApi.SelectObject(dc, previous);
  g_WinApi.DeleteDC(dc);
  return 0;
}

int Font_Win_ReleaseGdiFont(FontHandleData* font) {
  FontWindowsPart& part = *font->windowsPart;
  if (part.gdiFont != nullptr) {
    WinApi_EnsureBound();
    g_WinApi.DeleteObject(part.gdiFont);
    part.gdiFont = nullptr;
  }
  return 0;
}

int Font_Win_ReleaseHandle(FontHandleData* font) {
  if (font->windowsPart == nullptr) return 0;
  FontWindowsPart& part = *font->windowsPart;
  Font_Win_ReleaseGdiFont(font);
  if (part.glyphDib != nullptr) {
    g_WinApi.DeleteObject(part.glyphDib);
    part.glyphDib = nullptr;
    part.dibBits = nullptr;
  }
  if (part.outlineBuffer != nullptr) {
    Memory_Free(part.outlineBuffer);
    part.outlineBuffer = nullptr;
    part.outlineBufferSize = 0;
  }
  return 0;
}

}  // namespace RuZiv
