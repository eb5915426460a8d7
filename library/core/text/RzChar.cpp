// The layer's default code pages, and the size of code units and
// characters by code page.

#include "library/core/text/RzChar.h"

#include <atomic>
#include <mutex>

#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {

std::int32_t g_NarrowCodePage = 0;
std::int32_t g_WideCodePage = 0;

namespace {

// Set last, with release order: a thread that reads a non-zero id also sees
// the code pages chosen with it.
std::atomic<int> g_charSetId{0};
// Held while the defaults are chosen and while either code page is set.
std::mutex g_defaultsMutex;

// 0 means that the code page has no id of its own; SetNarrowLocked then decides what to keep.
int CharSetIdOf(int codePage) {
  switch (codePage) {
    case kCodePageShiftJis:
      return 1;
    case kCodePageKorean:
      return 2;
    case kCodePageTraditionalChinese:
      return 3;
    case kCodePageSimplifiedChinese:
      return 4;
    case kCodePageWestern:
      return 5;
    case kCodePageWesternEuro:
      return 6;
    case kCodePageUtf8:
      return 7;
    default:
      return 0;
  }
}

// The caller holds g_defaultsMutex. Both code pages are written before the id is stored, so a
// thread that sees the new id sees them too.
void SetNarrowLocked(int codePage) {
  g_NarrowCodePage = codePage;
  if (g_WideCodePage == 0) g_WideCodePage = kCodePageUtf16;
  const int id = CharSetIdOf(codePage);
  // For example, 65001 sets id 7, and a later 32765 leaves it at 7. With 32765 as the first choice
  // the id becomes 1, because it must not stay 0 once a code page is chosen.
  if (id != 0) {
    g_charSetId.store(id, std::memory_order_release);
  } else if (g_charSetId.load(std::memory_order_relaxed) == 0) {
    g_charSetId.store(1, std::memory_order_release);
  }
}

// The count of leading one bits gives the length: 0xE3 & 0xF0 is 0xE0, so 3 bytes. Continuation
// bytes (0x80 to 0xBF), 0xFE and 0xFF cannot lead and give -1.
int Utf8LengthOfLead(unsigned char byte) {
  if (byte < 0x80) return 1;
  if ((byte & 0xE0) == 0xC0) return 2;
  if ((byte & 0xF0) == 0xE0) return 3;
  if ((byte & 0xF8) == 0xF0) return 4;
  if ((byte & 0xFC) == 0xF8) return 5;
  if ((byte & 0xFE) == 0xFC) return 6;
  return -1;
}

// Takes the high byte of a UTF-16 unit (0xD800 to 0xDBFF), so the caller picks the byte by byte
// order.
bool IsHighSurrogateByte(unsigned char byte) { return byte >= 0xD8 && byte <= 0xDB; }

}  // namespace

void CharCode_InitDefaults() {
  // The usual path, without the lock; the acquire pairs with the release store of the id.
  if (g_charSetId.load(std::memory_order_acquire) != 0) return;
  std::lock_guard lock(g_defaultsMutex);
  // Checked again under the lock: another thread may have chosen the code pages while this one
  // waited, and its choice must not be overwritten.
  if (g_charSetId.load(std::memory_order_acquire) != 0) return;
  WinApi_EnsureBound();
  g_WideCodePage = kCodePageUtf16;
  const int system = g_WinApi.GetOEMCP != nullptr ? static_cast<int>(g_WinApi.GetOEMCP()) : 0;
  const bool usable = system == kCodePageSimplifiedChinese || system == kCodePageKorean ||
                      system == kCodePageTraditionalChinese || system == kCodePageWestern ||
                      system == kCodePageWesternEuro;
  // An OEM code page outside the list, such as 437, ends up as 932, and so does a missing
  // GetOEMCP.
  SetNarrowLocked(usable ? system : kCodePageShiftJis);
}

void CharCode_SetNarrowCodePage(int codePage) {
  std::lock_guard lock(g_defaultsMutex);
  SetNarrowLocked(codePage);
}

void CharCode_SetWideCodePage(int codePage) {
  std::lock_guard lock(g_defaultsMutex);
  g_WideCodePage = codePage;
}

// Changes the id alone. A non-zero id stored before the defaults are chosen makes
// CharCode_InitDefaults return at once, with the code pages as they are.
void CharCode_SetCharSetId(int id) { g_charSetId.store(id, std::memory_order_release); }

int CharCode_GetCharSetId() { return g_charSetId.load(std::memory_order_acquire); }

int CharCode_GetUnitSize(int codePage) {
  switch (codePage) {
    case kCodePageShiftJis:
    case kCodePageSimplifiedChinese:
    case kCodePageKorean:
    case kCodePageTraditionalChinese:
    case kCodePageWestern:
    case kCodePageWesternEuro:
    case kCodePageRaw8:
    case kCodePageUtf8:
      return 1;
    case kCodePageUtf16:
    case kCodePageUtf16BigEndian:
      return 2;
    case kCodePageUtf32:
    case kCodePageUtf32BigEndian:
      return 4;
    default:
      return -1;
  }
}

int CharCode_GetUnitSizePublic(int codePage) { return CharCode_GetUnitSize(codePage); }

// Looks at the first unit only and does not check that the rest of the character is there;
// CharCode_ReadChar does that. For UTF-16 both bytes of the unit must be readable.
int CharCode_GetCharByteCount(const void* text, int codePage) {
  const auto* bytes = static_cast<const unsigned char*>(text);
  switch (codePage) {
    case kCodePageShiftJis:
      // The bytes 0xA0 to 0xDF lie between the two lead ranges and count as one byte: 0x83 gives
      // 2, 0xB1 gives 1.
      return CharCode_IsShiftJisLead(bytes[0]) ? 2 : 1;
    case kCodePageSimplifiedChinese:
    case kCodePageKorean:
    case kCodePageTraditionalChinese:
      return bytes[0] >= 0x80 ? 2 : 1;
    case kCodePageUtf16:
      // In little-endian order the high byte comes second: 0xD83D is stored as 3D D8, and the D8
      // gives 4 bytes.
      return IsHighSurrogateByte(bytes[1]) ? 4 : 2;
    case kCodePageUtf16BigEndian:
      return IsHighSurrogateByte(bytes[0]) ? 4 : 2;
    case kCodePageWestern:
    case kCodePageWesternEuro:
    case kCodePageRaw8:
      return 1;
    case kCodePageUtf32:
    case kCodePageUtf32BigEndian:
      return 4;
    case kCodePageUtf8:
      return Utf8LengthOfLead(bytes[0]);
    default:
      return -1;
  }
}

int CharCode_GetCharByteCount2(const void* text, int codePage) {
  return CharCode_GetCharByteCount(text, codePage);
}

int CharCode_GetCharByteCountPublic(int codePage, const void* text) {
  return CharCode_GetCharByteCount(text, codePage);
}

}  // namespace RuZiv
