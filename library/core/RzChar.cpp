/*
 * Converts text between a fixed set of code pages by way of UTF-16. CharCode_ConvertString first
 * widens the whole source, then encodes it one character at a time, so that a short destination
 * ends on a whole character and still gets its terminator. CharCode_InitDefaults separately picks
 * the default code pages, kept in two globals that stay 0 until it has run.
 */
#include "library/core/RzChar.h"

#include <cstring>
#include <string>

#include "library/core/RzWinApi.h"

namespace RuZiv {

std::int32_t g_NarrowCodePage = 0;
std::int32_t g_WideCodePage = 0;

namespace {

constexpr int kUtf16 = 1200;

bool IsKnown(int codePage) {
  switch (codePage) {
    case kUtf16:
    case 932:
    case 936:
    case 949:
    case 950:
    case 1252:
    case 65001:
      return true;
    default:
      return false;
  }
}

// Bytes per unit, which is also the size of the terminator.
int UnitSize(int codePage) { return codePage == kUtf16 ? 2 : 1; }

// A negative sourceUnits means the source ends at its null. The count is in 16-bit units for
// UTF-16 and in bytes for the other code pages.
std::u16string ToUtf16(const void* source, int sourceUnits, int codePage) {
  if (codePage == kUtf16) {
    const auto* text = static_cast<const char16_t*>(source);
    return sourceUnits < 0 ? std::u16string(text)
                           : std::u16string(text, static_cast<std::size_t>(sourceUnits));
  }
  const auto* bytes = static_cast<const char*>(source);
  int length = sourceUnits < 0 ? static_cast<int>(std::strlen(bytes)) : sourceUnits;
  // MultiByteToWideChar treats a length of 0 as an error, so empty text returns before it.
  if (length == 0) return {};
  // The first call, without a buffer, only measures; the second fills the string.
  int units = g_WinApi.MultiByteToWideChar(static_cast<win32::UINT>(codePage), 0, bytes, length, nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(units), u'\0');
  g_WinApi.MultiByteToWideChar(static_cast<win32::UINT>(codePage), 0, bytes, length, wide.data(), units);
  return wide;
}

// One character (one unit, or a surrogate pair) in the destination code page.
std::string Encode(const char16_t* units, int count, int codePage) {
  if (codePage == kUtf16)
    return std::string(reinterpret_cast<const char*>(units), static_cast<std::size_t>(count) * 2);
  char buffer[16];
  int length = g_WinApi.WideCharToMultiByte(static_cast<win32::UINT>(codePage), 0, units, count, buffer,
                                            sizeof(buffer), nullptr, nullptr);
  // A character that cannot be encoded yields no bytes and drops out of the result.
  return std::string(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

}  // namespace

void CharCode_InitDefaults() {
  // A nonzero value means the choice is made, so later calls change nothing.
  if (g_NarrowCodePage != 0) return;
  WinApi_EnsureBound();
  g_WideCodePage = kUtf16;
  win32::UINT system = g_WinApi.GetOEMCP();
  // Any system code page outside this list, such as 437, falls back to 932.
  g_NarrowCodePage = (system == 936 || system == 949 || system == 950 || system == 1252 || system == 32764)
                         ? static_cast<std::int32_t>(system)
                         : 932;
}

// Returns the bytes including the terminator, or 0 when nothing was converted. With a null
// destination it only measures, and destinationSize is ignored.
int CharCode_ConvertString(const void* source, int sourceUnits, int sourceCodePage, void* destination,
                           int destinationSize, int destinationCodePage) {
  if (!IsKnown(sourceCodePage) || !IsKnown(destinationCodePage) || source == nullptr) return 0;
  WinApi_EnsureBound();
  const std::u16string wide = ToUtf16(source, sourceUnits, sourceCodePage);
  const int terminator = UnitSize(destinationCodePage);
  std::string out;
  for (std::size_t i = 0; i < wide.size();) {
    // A surrogate pair is encoded as one character, so it is never split.
    int count = (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size()) ? 2 : 1;
    std::string encoded = Encode(&wide[i], count, destinationCodePage);
    // Room for the terminator is always counted. With "abc" and 3 bytes in code page 1252, a needs
    // 2, b needs 3 and c would need 4, so "ab" and its null are written.
    if (destination != nullptr &&
        static_cast<int>(out.size() + encoded.size()) + terminator > destinationSize) {
      break;
    }
    out += encoded;
    i += static_cast<std::size_t>(count);
  }
  out.append(static_cast<std::size_t>(terminator), '\0');
  if (destination == nullptr) return static_cast<int>(out.size());
  // The loop cannot catch a destination too small for even the terminator.
  if (destinationSize < terminator) return 0;
  std::memcpy(destination, out.data(), out.size());
  return static_cast<int>(out.size());
}

}  // namespace RuZiv
