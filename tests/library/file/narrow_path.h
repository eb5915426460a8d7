#pragma once
// Paths for the file layer's tests: the platform reads narrow paths in the
// narrow code page, while the file layer takes UTF-16.

#include <string>

#include "library/core/text/RzChar.h"

namespace file_test {

// `path` (narrow code page) as the file layer's UTF-16 text.
inline std::u16string WidePath(const std::string& path) {
  RuZiv::CharCode_InitDefaults();
  std::u16string out(path.size() + 1, u'\0');
  RuZiv::CharCode_ConvertString(path.c_str(), -1, RuZiv::g_NarrowCodePage, out.data(),
                                static_cast<int>(out.size() * 2), RuZiv::g_WideCodePage);
  out.resize(std::char_traits<char16_t>::length(out.c_str()));
  return out;
}

}  // namespace file_test
