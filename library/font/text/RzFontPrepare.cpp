// Preparing a text: characters and selectors out of UTF-16 units, and the
// glyphs the text lacks queued and cached in one batch, so the cache is
// uploaded once per text. Texts up to 1,024 units need no allocation.

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzChar.h"
#include "library/font/cache/RzFontCache.h"
#include "library/font/text/RzFontLayout.h"
#include "library/font/RzFont_Internal.h"

namespace RuZiv {
namespace {

constexpr int kStaticUnits = 1024;
// Codes, selectors and the queue of characters to cache (codes, selectors).
std::uint32_t g_PrepareWork[4][kStaticUnits];

int TerminatedLength(const char16_t* text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// The character at `pos` without reading past `units`: a lead surrogate
// in the last unit reports two units, so the caller stops there.
std::uint32_t DecodeAt(const char16_t* text, int pos, int units, int* unitsOut) {
  if ((text[pos] & 0xFC00) == 0xD800 && pos + 1 >= units) {
    *unitsOut = 2;
    return 0;
  }
  int bytes = 2;
  const std::uint32_t code =
      Font_DecodeUtf16Char(reinterpret_cast<const unsigned char*>(text + pos), g_WideCodePage, &bytes);
  *unitsOut = bytes / 2;
  return code;
}

class CacheQueue {
 public:
  CacheQueue(FontHandleData* font, std::uint32_t* codes, std::uint32_t* selectors)
      : font_(font), codes_(codes), selectors_(selectors) {}

  void Consider(std::uint32_t code, std::uint32_t selector) {
    if (Font_FindImageGlyph(font_, code, selector) != nullptr) return;
    if (count_ >= font_->slotCount) return;
    if (code < static_cast<std::uint32_t>(kFontCodePointIndexSize) && selector == 0) {
      // The present flag doubles as the queued mark until the scan ends.
      CodePointIndexEntry& entry = font_->codePointIndex[code];
      if (entry.present != 0) return;
      entry.present = 1;
      Push(code, selector);
      return;
    }
    if (Queued(code, selector) || HeldInExtraSlot(code, selector)) return;
    Push(code, selector);
  }

  // Clears the marks and caches the queue with one upload.
  void Flush() {
    for (int i = 0; i < count_; ++i)
      if (codes_[i] < static_cast<std::uint32_t>(kFontCodePointIndexSize) && selectors_[i] == 0)
        font_->codePointIndex[codes_[i]].present = 0;
    if (count_ > 0) Font_CacheGlyphs(count_, codes_, selectors_, font_, 1);
  }

 private:
  void Push(std::uint32_t code, std::uint32_t selector) {
    codes_[count_] = code;
    selectors_[count_] = selector;
    ++count_;
  }
  bool Queued(std::uint32_t code, std::uint32_t selector) const {
    for (int i = 0; i < count_; ++i)
      if (codes_[i] == code && selectors_[i] == selector) return true;
    return false;
  }
  bool HeldInExtraSlot(std::uint32_t code, std::uint32_t selector) const {
    for (int i = 0; i < font_->extraSlotCount; ++i) {
      const GlyphSlot* slot = font_->extraSlots[i];
      if (slot->code == code && slot->variationSelector == selector) return true;
    }
    return false;
  }

  FontHandleData* font_;
  std::uint32_t* codes_;
  std::uint32_t* selectors_;
  int count_ = 0;
};

}  // namespace

int Font_PrepareString(FontHandleData* font, const char16_t* text, int units, std::uint32_t* codes,
                       std::uint32_t* selectors, int* countOut) {
  if (units < 0) units = TerminatedLength(text);
  std::uint32_t* work[4] = {g_PrepareWork[0], g_PrepareWork[1], g_PrepareWork[2], g_PrepareWork[3]};
  std::uint32_t* block = nullptr;
  if (units > kStaticUnits) {
    block = static_cast<std::uint32_t*>(
        Memory_Alloc(static_cast<std::size_t>(units) * 4 * sizeof(std::uint32_t), __FILE__, __LINE__));
    if (block == nullptr) return -1;
    for (int i = 0; i < 4; ++i) work[i] = block + static_cast<std::size_t>(units) * i;
  }
  if (codes == nullptr) codes = work[0];
  if (selectors == nullptr) selectors = work[1];
  if (g_WideCodePage == 0) CharCode_InitDefaults();

  CacheQueue queue(font, work[2], work[3]);
  int count = 0;
  int pos = 0;
  while (pos < units) {
    int size = 0;
    const std::uint32_t code = DecodeAt(text, pos, units, &size);
    if (pos + size > units) break;
    codes[count] = code;
    selectors[count] = 0;
    ++count;
    pos += size;
    if (pos < units) {
      const std::uint32_t next = DecodeAt(text, pos, units, &size);
      if (Font_IsVariationSelector(next)) {
        selectors[count - 1] = next;
        if (pos + size > units) break;
        pos += size;
      }
    }
    queue.Consider(code, selectors[count - 1]);
  }
  queue.Flush();
  if (countOut != nullptr) *countOut = count;
  if (block != nullptr) Memory_Free(block);
  return 0;
}

}  // namespace RuZiv
