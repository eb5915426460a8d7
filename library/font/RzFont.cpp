/*
 * Keeps a table of font handles, each with a size and an optional delete-notify pointer, and
 * answers the font calls from it. Creation adds an entry, deletion removes it, and drawing and
 * measuring only look up the size: no glyph is drawn and no text is read. One mutex guards the
 * table.
 */
#include "library/font/RzFont.h"

#include <map>
#include <mutex>

namespace RuZiv {
namespace {

// Font handles carry type 8 in bits 26-30.
constexpr int kFontHandleType = 8 << 26;

struct FontRecord {
  int size;
  int* deleteNotify;
};

struct Fonts {
  std::mutex mutex;
  std::map<int, FontRecord> byHandle;
  int nextIndex = 0;
};

// Never destroyed, so font calls made while other statics are being torn down still find the
// table.
Fonts& TheFonts() {
  static Fonts* fonts = new Fonts;  // lives to the end of the process
  return *fonts;
}

}  // namespace

void Font_GetCreateSettings(FontCreateSettings* settings) {
  if (settings != nullptr) *settings = FontCreateSettings{-1, 1};
}

int Font_CreateHandleFromFace(const FontCreateSettings* /*settings*/, const char16_t* /*face*/, int size,
                              int /*thickness*/, int /*fontType*/, int /*charSet*/, int /*edgeSize*/,
                              int /*italic*/, int /*reuseHandle*/, int /*flag*/) {
  Fonts& fonts = TheFonts();
  std::lock_guard lock(fonts.mutex);
  // Handles run 0x20000000, 0x20000001 and so on; the index only rises, so a deleted handle's
  // value is not given out again.
  const int handle = kFontHandleType | fonts.nextIndex++;
  fonts.byHandle[handle] = FontRecord{size > 0 ? size : 16, nullptr};
  return handle;
}

// Takes the mutex itself, which is not recursive: never call it with the lock held. Stored sizes
// are above 0, so -1 can only mean an unknown handle.
int Font_GetHandleSize(int handle) {
  Fonts& fonts = TheFonts();
  std::lock_guard lock(fonts.mutex);
  const auto found = fonts.byHandle.find(handle);
  return found != fonts.byHandle.end() ? found->second.size : -1;
}

int Font_DrawStringWide(int /*x*/, int /*y*/, const char16_t* /*text*/, int /*units*/,
                        std::uint32_t /*color*/, int handle, std::uint32_t /*edgeColor*/, int /*flag*/) {
  return Font_GetHandleSize(handle) < 0 ? -1 : 0;
}

int Font_MeasureStringWide(const char16_t* /*text*/, int /*flag*/, int units, int handle, int /*flag2*/) {
  const int size = Font_GetHandleSize(handle);
  // Each unit counts as half the size, rounded down: 5 units at size 16 give 40, at size 15 give
  // 35.
  return size < 0 ? -1 : units * (size / 2);
}

int Font_SetHandleDeleteNotify(int handle, int* notify) {
  Fonts& fonts = TheFonts();
  std::lock_guard lock(fonts.mutex);
  const auto found = fonts.byHandle.find(handle);
  if (found == fonts.byHandle.end()) return -1;
  // The pointer is kept until deletion or replacement and has to stay valid that long.
  found->second.deleteNotify = notify;
  if (notify != nullptr) *notify = 0;
  return 0;
}

int Font_DeleteHandle(int handle) {
  Fonts& fonts = TheFonts();
  std::lock_guard lock(fonts.mutex);
  const auto found = fonts.byHandle.find(handle);
  if (found == fonts.byHandle.end()) return -1;
  if (found->second.deleteNotify != nullptr) *found->second.deleteNotify = 1;
  fonts.byHandle.erase(found);
  return 0;
}

}  // namespace RuZiv
