// The measuring calls: the text engine's measuring mode over UTF-16 text,
// the 8-bit form that converts its text first, and the default font's.

#include <algorithm>
#include <cstring>

#include "library/core/memory/RzMemoryWorkBuffer.h"
#include "library/core/text/RzChar.h"
#include "library/core/text/RzText.h"
#include "library/font/text/RzFontLayout.h"
#include "library/font/RzFont_Internal.h"

namespace RuZiv {
namespace {

// A cut copy stays on the stack while it and its 16 zero bytes stay
// below 512 bytes; a converted text up to 1,024 bytes.
using CutCopyBuffer = WorkBuffer<511>;
using WideTextBuffer = WorkBuffer<1024>;

int TerminatedUnits(const char16_t* text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

int Font_MeasureStringWide(const char16_t* text, int length, int limit, int handle, int vertical) {
  FontHandleData* font = Font_LookupHandle(handle);
  if (font == nullptr) return -1;
  if (length == 0 && text != nullptr) {
    length = TerminatedUnits(text);
    if (limit >= 0 && limit < length) length = limit;
  }
  FontTextRequest request{};
  request.mode = 0;
  request.integerPositions = 1;
  request.text = text;
  request.font = font;
  request.units = length;
  request.vertical = vertical;
  return Font_DrawStringCore(request);
}

int Font_MeasureString(const char* text, int length, int handle, int vertical) {
  handle = Font_ResolveHandleArgument(handle);
  const int codePage = Font_GetHandleCodePage(handle);
  if (codePage < 0 || text == nullptr) return -1;
  const int unitBytes = CharCode_GetUnitSize(codePage);
  int units = Text_Length(codePage, text);
  const char* source = text;
  // A cut text is copied and followed by zero units, so the conversion
  // stops at the cut.
  const std::size_t copyBytes = static_cast<std::size_t>(std::min(length, units)) * unitBytes + 16;
  CutCopyBuffer cut(length >= 0 ? copyBytes : 0);
  if (length >= 0) {
    if (!cut.ok()) return -1;
    units = std::min(length, units);
    std::memcpy(cut.data(), text, static_cast<std::size_t>(units) * unitBytes);
    std::memset(cut.data() + static_cast<std::size_t>(units) * unitBytes, 0, 16);
    source = reinterpret_cast<const char*>(cut.data());
  }
  const std::size_t wideBytes = static_cast<std::size_t>(units) * 2 + 32;
  WideTextBuffer wide(wideBytes);
  if (!wide.ok()) return -1;
  if (g_WideCodePage == 0) CharCode_InitDefaults();
  CharCode_ConvertString(source, -1, codePage, wide.data(), static_cast<int>(wideBytes), g_WideCodePage);
  return Font_MeasureStringWide(reinterpret_cast<const char16_t*>(wide.data()), 0, length, handle, vertical);
}

int Font_MeasureStringDefault(const char* text, int length, int vertical) {
  return Font_MeasureString(text, length, kDefaultFontHandleArgument, vertical);
}

}  // namespace RuZiv
