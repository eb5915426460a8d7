#pragma once
// What all the texts on the game screen share. So far only the byte test of
// the text routines: which bytes of a game text begin, continue or stand
// alone as characters under the game's text code.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// CharByteKindAt results.
enum CharByteKind : std::int32_t {
  kSingleByteChar = 0,
  kLeadByte = 1,
  kTrailByte = 2,
};

// The kind of byte `index` of `text` under g_TextCharset, found by walking the
// text from its start. A zero byte ends the text: bytes at and after it, and
// indexes past the end, are single-byte characters.
std::int32_t CharByteKindAt(std::string_view text, std::size_t index);

// The font handles the text renderer made for the current text settings.
extern std::vector<std::int32_t> g_TextFontHandles;

// Deletes every font handle of the text resources and empties their cache,
// so that fonts are made again with the current settings.
void ResetFontCache();
