#pragma once
// Event texts without their internal control codes, for the places that
// treat such a text as plain characters.

#include <string>
#include <string_view>

// A copy of `text` without its control blocks (byte 0x01, a length byte L,
// a kind byte, L + 1 bytes in all). A kind-9 block keeps the text that
// follows it up to the first "," and drops the rest up to and including the
// next "]"; kinds 23 and 34 drop what follows them up to and including the
// next "]"; other kinds are dropped alone. Double-byte characters are copied
// whole, so a second byte never starts a block.
std::string StripControlBlocks(std::string_view text);
