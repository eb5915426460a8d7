#include "library/file/files/RzFileName.h"

#include <cstddef>
#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzAsciiCopy.h"
#include "library/core/text/RzChar.h"
#include "library/core/text/RzFileNameAscii.h"

namespace RuZiv {

WideFileName::WideFileName(const char* narrow) {
  if (narrow == nullptr) return;
  CharCode_InitDefaults();
  // Most names are plain ASCII, which the usual code pages keep as it is:
  // such a name is copied as it is.
  const std::size_t length = std::strlen(narrow);
  if (length < static_cast<std::size_t>(kLocalUnits) && AsciiCopy_Widen(narrow, length, local_) &&
      FileName_AsciiConvertsUnchanged(g_NarrowCodePage, g_WideCodePage)) {
    local_[length] = u'\0';
    text_ = local_;
    return;
  }
  // Room for the name's characters (each at most one surrogate pair when
  // converted) and a margin; a short name stays on the stack.
  const int characters = CharCode_CountChars(narrow, g_NarrowCodePage);
  int bytes = static_cast<int>(sizeof(local_));
  char16_t* buffer = local_;
  if (characters + 16 > kLocalUnits) {
    bytes = (characters + 16) * 2 * static_cast<int>(sizeof(char16_t));
    allocated_ = static_cast<char16_t*>(Memory_Alloc(static_cast<std::size_t>(bytes), __FILE__, __LINE__));
    if (allocated_ == nullptr) return;
    buffer = allocated_;
  }
  CharCode_ConvertString(narrow, -1, g_NarrowCodePage, buffer, bytes, g_WideCodePage);
  text_ = buffer;
}

WideFileName::~WideFileName() { Memory_Free(allocated_); }

}  // namespace RuZiv
