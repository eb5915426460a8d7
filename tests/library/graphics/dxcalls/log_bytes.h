#pragma once
// The layer's log as the game's code page (CP932) spells it, for comparing
// its lines byte for byte with narrow literals (which this build compiles
// to CP932).

#include <string>

#include "library/core/log/RzLog.h"
#include "platform/win32/system/codepage.h"

namespace dxcalls_test {

inline std::string LogInCp932() {
  const std::u16string text = RuZiv::Log_GetMemoryText();
  if (text.empty()) return {};
  std::string bytes(text.size() * 2 + 1, '\0');
  const int written =
      win32::WideCharToMultiByte(932, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(),
                                 static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(static_cast<std::size_t>(written));
  return bytes;
}

}  // namespace dxcalls_test
