/*
 * Converts the in-memory UTF-16 log to UTF-8 by hand and writes it to standard error from a
 * SIGABRT handler.
 */
#include "tests/library/core/memory/heap_test_support.h"

#include <csignal>
#include <cstdio>

namespace core_test {

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    // A surrogate without its partner fails this test and is encoded alone in the three-byte form.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // The increment consumes the low half too: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {

// Only ever runs in a death test's child, which is about to die.
void WriteLogAndDie(int) {
  const std::string text = Utf8(RuZiv::Log_GetMemoryText());
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

// The handler applies to the whole process and replaces an earlier one; when it returns, abort
// still ends the program.
void ShowLogWhenAborting() { std::signal(SIGABRT, WriteLogAndDie); }

}  // namespace core_test
