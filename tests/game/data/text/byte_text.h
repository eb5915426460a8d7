#pragma once
// Text written as its byte values: for Shift-JIS bytes and control codes
// that a string literal would hide or change.

#include <initializer_list>
#include <string>

namespace text_test {

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int b : bytes) text += static_cast<char>(b);
  return text;
}

}  // namespace text_test
