#pragma once
// Numbers as decimal texts. Each result is a text of its own, so it stays
// valid however many more are made.

#include <cstdint>
#include <string>

std::string IntToText(std::int32_t n);
// "a b"
std::string IntPairToText(std::int32_t a, std::int32_t b);
// "a b c"
std::string IntTripleToText(std::int32_t a, std::int32_t b, std::int32_t c);
