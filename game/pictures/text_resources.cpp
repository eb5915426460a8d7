/*
 * Tells whether a byte of a game text stands alone or is one half of a double-byte character, and
 * separately deletes the font handles collected in g_TextFontHandles.
 */
#include "game/pictures/text_resources.h"

#include "game/shell/state/text_charset.h"
#include "library/font/RzFont.h"

std::vector<std::int32_t> g_TextFontHandles;

namespace {

// Text code 5 has no double-byte characters; 2, 3 and 4 start one with every
// byte above 0x80; the others with the Shift-JIS lead bytes.
bool StartsDoubleByteChar(std::uint8_t byte) {
  if (g_TextCharset == 5) return false;
  const bool wideCode = g_TextCharset == 2 || g_TextCharset == 3 || g_TextCharset == 4;
  return (byte > 128 && (wideCode || byte < 160)) || (byte >= 224 && byte <= 252);
}

bool ContinuesDoubleByteChar(std::uint8_t byte) { return byte != 127 && byte >= 64 && byte <= 252; }

}  // namespace

std::int32_t CharByteKindAt(std::string_view text, std::size_t index) {
  if (index >= text.size()) return kSingleByteChar;
  std::int32_t kind = kSingleByteChar;
  for (std::size_t i = 0; i <= index; ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte == 0) return kSingleByteChar;
    // Lead and trail ranges overlap, so the byte before decides: 0x83 0x83 is a lead byte, then a
    // trail byte. A byte that cannot continue the pair counts as single, not as a new lead.
    if (kind == kLeadByte) {
      kind = ContinuesDoubleByteChar(byte) ? kTrailByte : kSingleByteChar;
    } else {
      kind = StartsDoubleByteChar(byte) ? kLeadByte : kSingleByteChar;
    }
  }
  return kind;
}

void ResetFontCache() {
  for (const std::int32_t handle : g_TextFontHandles) RuZiv::Font_DeleteHandle(handle);
  g_TextFontHandles.clear();
}
