#pragma once
// The layer's log as the code page 932 bytes the game's log file holds, and
// a check that lines follow each other in it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/log/RzLog.h"
#include "platform/win32/system/codepage.h"

namespace graphics_test {

inline std::string LogBytes() {
  const std::u16string text = RuZiv::Log_GetMemoryText();
  if (text.empty()) return {};
  const int size =
      win32::WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  win32::WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                             nullptr);
  return bytes;
}

// Each line must follow the one before in the log.
inline void ExpectLinesInOrder(const std::vector<std::string>& lines) {
  const std::string log = LogBytes();
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: line " << (&line - lines.data());
    at = found + line.size();
  }
}

inline int CountInLog(const std::string& line) {
  const std::string log = LogBytes();
  int count = 0;
  for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size())) ++count;
  return count;
}

}  // namespace graphics_test
