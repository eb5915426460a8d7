// The 8-bit drawing calls, which convert their text from the handle's code
// page and call the UTF-16 forms, and the default font's quick output.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "library/core/memory/RzMemoryWorkBuffer.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/text/RzChar.h"
#include "library/core/text/RzText.h"
#include "library/core/text/RzTextFormat.h"
#include "library/font/RzFont_Internal.h"

namespace RuZiv {
namespace {

constexpr int kFormatBufferBytes = 2048;

// An 8-bit text converted into the wide code page for one call.
class WideText {
 public:
  // `handle` already resolved.
  WideText(const char* text, int handle)
      : codePage_(Font_GetHandleCodePage(handle)),
        units_(codePage_ >= 0 && text != nullptr ? Text_Length(codePage_, text) : 0),
        buffer_(Bytes(units_)) {
    // Leaves ok_ false, which the drawing calls turn into -1 before anything is drawn.
    if (codePage_ < 0 || text == nullptr || !buffer_.ok()) return;
    if (g_WideCodePage == 0) CharCode_InitDefaults();
    const int written = CharCode_ConvertString(text, -1, codePage_, buffer_.data(), static_cast<int>(Bytes(units_)),
                                               g_WideCodePage);
    const int unitSize = CharCode_GetUnitSize(g_WideCodePage);
    // The byte count takes in the terminator, which the length drops: 8 bytes of 2-byte units give
    // a length of 3. When nothing was written the length is 0 but the object still counts as
    // converted, so an empty text ends in the UTF-16 call's 0 and not in -1.
    length_ = written > 0 ? written / unitSize - 1 : 0;
    ok_ = true;
  }
  bool Ok() const { return ok_; }
  const char16_t* Text() { return reinterpret_cast<const char16_t*>(buffer_.data()); }
  int Length() const { return length_; }

 private:
  // Two bytes for each source unit, and 32 more that hold the terminator. Up to 496 units stay
  // within the 1,024 stack bytes (496 * 2 + 32).
  static std::size_t Bytes(int units) { return static_cast<std::size_t>(units) * 2 + 32; }
  // The order of these three members matters: the code page is needed to count the units, and the
  // units to size the buffer, and members are initialised in the order they are declared.
  int codePage_;
  int units_;
  // Short texts convert on the stack.
  WorkBuffer<1024> buffer_;
  int length_ = 0;
  bool ok_ = false;
};

}  // namespace

// The handle is resolved first because its code page decides how the text is read. `wide` owns the
// converted text and lives until the UTF-16 call has returned. A null text gives -1 here, while
// the UTF-16 form answers null with 0.
int Font_DrawString(int x, int y, const char* text, std::uint32_t color, int handle, std::uint32_t edgeColor,
                    int vertical) {
  handle = Font_ResolveHandleArgument(handle);
  WideText wide(text, handle);
  if (!wide.Ok()) return -1;
  return Font_DrawStringWide(x, y, wide.Text(), wide.Length(), color, handle, edgeColor, vertical);
}

int Font_DrawStringScaled(float x, float y, double xRate, double yRate, const char* text, std::uint32_t color,
                          int handle, std::uint32_t edgeColor, int vertical) {
  handle = Font_ResolveHandleArgument(handle);
  WideText wide(text, handle);
  if (!wide.Ok()) return -1;
  return Font_DrawStringScaledWide(x, y, xRate, yRate, wide.Text(), wide.Length(), color, handle, edgeColor,
                                   vertical);
}

int Font_DrawStringRotated(int x, int y, double xRate, double yRate, double centreX, double centreY, double angle,
                           std::uint32_t color, int handle, std::uint32_t edgeColor, int vertical,
                           const char* text) {
  handle = Font_ResolveHandleArgument(handle);
  WideText wide(text, handle);
  if (!wide.Ok()) return -1;
  return Font_DrawStringRotatedWide(x, y, xRate, yRate, centreX, centreY, angle, color, handle, edgeColor,
                                    vertical, wide.Text(), wide.Length());
}

int Font_DrawStringDefault(int x, int y, const char* text, std::uint32_t color, std::uint32_t edgeColor) {
  // The shell's tests follow its status lines through the call record
  // (the player, which draws them every frame, records nothing).
  if (CallTrace_IsRecording()) {
    // The longest head is 57 characters (two 11-character numbers and 8 hex digits), so it is
    // never cut. The text is appended as a string and may have any length.
    char head[96];
    std::snprintf(head, sizeof head, "Font_DrawStringDefault(%d,%d,%06X) ", x, y,
                  static_cast<unsigned>(color));
    CallTrace_Record((head + std::string(text != nullptr ? text : "")).c_str());
  }
  return Font_DrawString(x, y, text, color, kDefaultFontHandleArgument, edgeColor, 0);
}

// Formats in the default font's own code page, so that Font_DrawString can convert the result like
// any other text. It calls that function directly, so this output does not reach the call record.
int Font_DrawFormatDefault(int x, int y, std::uint32_t color, const char* format, ...) {
  const int handle = Font_ResolveHandleArgument(kDefaultFontHandleArgument);
  const int codePage = Font_GetHandleCodePage(handle);
  if (codePage < 0 || format == nullptr) return -1;
  if (g_WideCodePage == 0) CharCode_InitDefaults();
  char text[kFormatBufferBytes] = {};
  va_list arguments;
  va_start(arguments, format);
  // The capacity is passed in units, not bytes: 2,048 for a page of 1-byte units, 1,024 for one of
  // 2-byte units.
  const int units = Text_FormatV(codePage, 0, g_NarrowCodePage, g_WideCodePage, text,
                                 kFormatBufferBytes / CharCode_GetUnitSize(codePage), format, arguments);
  va_end(arguments);
  if (units < 0) return -1;
  return Font_DrawString(x, y, text, color, handle, 0, 0);
}

}  // namespace RuZiv
