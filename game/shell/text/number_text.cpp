/*
 * Builds decimal texts from one number upward, the longer forms joining the shorter with single
 * spaces.
 */
#include "game/shell/text/number_text.h"

std::string IntToText(std::int32_t n) { return std::to_string(n); }

std::string IntPairToText(std::int32_t a, std::int32_t b) { return IntToText(a) + ' ' + IntToText(b); }

std::string IntTripleToText(std::int32_t a, std::int32_t b, std::int32_t c) {
  return IntPairToText(a, b) + ' ' + IntToText(c);
}
