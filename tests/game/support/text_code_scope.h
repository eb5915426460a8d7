#pragma once
// The game's text code (Game.dat setting byte 17) set for a scope and the
// earlier one put back at its end.

#include <cstdint>

#include "game/shell/state/text_charset.h"

namespace game_test_support {

class TextCodeScope {
 public:
  explicit TextCodeScope(std::int32_t code) : saved_(g_TextCharset) { g_TextCharset = code; }
  ~TextCodeScope() { g_TextCharset = saved_; }
  TextCodeScope(const TextCodeScope&) = delete;
  TextCodeScope& operator=(const TextCodeScope&) = delete;

 private:
  std::int32_t saved_;
};

}  // namespace game_test_support
