#include "game/pictures/text/text_resources.h"

#include <algorithm>

#include "game/shell/text/text_bytes.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/state/system_state.h"
#include "game/shell/state/text_charset.h"
#include "library/core/log/RzLog.h"
#include "library/core/text/RzChar.h"
#include "library/font/RzFont.h"

TextResources g_TextResources;

namespace {

// Text code 5 has no double-byte characters; 2, 3 and 4 start one with every
// byte above 0x80; the others with the Shift-JIS lead bytes.
bool StartsDoubleByteChar(std::uint8_t byte) {
  if (g_TextCharset == 5) return false;
  const bool wideCode = g_TextCharset == 2 || g_TextCharset == 3 || g_TextCharset == 4;
  return (byte > 128 && (wideCode || byte < 160)) || (byte >= 224 && byte <= 252);
}

bool ContinuesDoubleByteChar(std::uint8_t byte) { return byte != 127 && byte >= 64 && byte <= 252; }

// A UTF-8 text's bytes by whole characters: the first byte of a longer
// character is its lead (also when the text ends right after it), the bytes
// that continue it trail.
std::int32_t Utf8ByteKindAt(std::string_view text, std::size_t index) {
  std::size_t pos = 0;
  while (true) {
    if (text[pos] == '\0') return kSingleByteChar;
    const std::size_t length = Utf8CharacterLength(text, pos);
    if (index < pos + length) {
      if (index > pos) return kTrailByte;
      return IsUtf8LeadByte(static_cast<std::uint8_t>(text[pos])) ? kLeadByte : kSingleByteChar;
    }
    pos += length;
  }
}

// Handle slots reserved per array after a reset; arrays grow past it on demand.
constexpr std::size_t kReservedPixelSizes = 500;
// Far beyond any screen.
constexpr std::int32_t kMaxFontPixelSize = 4096;
// The font layer's types: plain, plain with edge, 8 x 8 anti-aliased and the
// same with edge.
constexpr std::array<std::int32_t, 2> kPlainTypes{0, 1};
constexpr std::array<std::int32_t, 2> kAntiAliasedTypes{34, 35};

}  // namespace

std::int32_t CharByteKindAt(std::string_view text, std::size_t index) {
  if (index >= text.size()) return kSingleByteChar;
  if (TextsAreUtf8()) return Utf8ByteKindAt(text, index);
  std::int32_t kind = kSingleByteChar;
  for (std::size_t i = 0; i <= index; ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte == 0) return kSingleByteChar;
    if (kind == kLeadByte) {
      kind = ContinuesDoubleByteChar(byte) ? kTrailByte : kSingleByteChar;
    } else {
      kind = StartsDoubleByteChar(byte) ? kLeadByte : kSingleByteChar;
    }
  }
  return kind;
}

std::int32_t TextResources::CharacterLength(const std::string& text, std::int32_t pos) const {
  const int codePage = textCharset == kUtf8Charset ? RuZiv::kCodePageUtf8 : textCodePage;
  const int count = RuZiv::CharCode_GetCharByteCountPublic(codePage, text.c_str() + pos);
  return std::clamp(count, 1, std::max(static_cast<std::int32_t>(text.size()) - pos, 1));
}

TextResources::TextResources() {
  for (auto& face : fontHandles)
    for (auto& edge : face)
      for (auto& kind : edge) kind.assign(kReservedPixelSizes, 0);
}

void TextResources::ResetFontCache() {
  RuZiv::Font_ResetAllHandles();
  createdCount = 0;
  for (auto& face : fontHandles)
    for (auto& edge : face)
      for (auto& kind : edge) kind.assign(kReservedPixelSizes, 0);
}

std::int32_t TextResources::FontHandleAt(std::int32_t face, std::int32_t edgeSize, std::int32_t kind,
                                         std::int32_t pixelSize) const {
  if (face < 0 || face >= static_cast<std::int32_t>(fontHandles.size())) return 0;
  if (edgeSize < 0 || edgeSize > kMaxEdgeSize || kind < 0 || kind > 1 || pixelSize < 0) return 0;
  const std::vector<std::int32_t>& sizes = fontHandles[face][edgeSize][kind];
  return static_cast<std::size_t>(pixelSize) < sizes.size() ? sizes[pixelSize] : 0;
}

void TextResources::GetFontHandle(std::int32_t face, std::int32_t pixelSize, std::int32_t thickness,
                                  std::int32_t edgeSize, std::int32_t kind) {
  RuZiv::Font_SetCreateCacheInTexture(1);
  RuZiv::Font_SetCreateCacheGlyphCount(250);
  std::array<std::int32_t, 2> types = kind == 0 ? kPlainTypes : kAntiAliasedTypes;
  if (kind != 0 && kind != 1) {
    kind = antiAliasDefault;
    types = fontTypes;
  }
  // The face code is held to 0..3 and the outline to 0..9 by the control
  // codes; anything else has no slot to go to. The ruby size comes from a
  // system variable without a limit: a size no font can have makes no
  // font, rather than a handle array as long as the number.
  if (face < 0 || face >= kFaceSlotCount || edgeSize < 0 || edgeSize > kMaxEdgeSize || pixelSize < 0 ||
      pixelSize > kMaxFontPixelSize)
    return;
  if (createdCount > kFontCreationsBeforeReset) ResetFontCache();

  const auto slot = [&]() -> std::int32_t& {
    std::vector<std::int32_t>& sizes = fontHandles[face][edgeSize][kind];
    if (sizes.size() < static_cast<std::size_t>(pixelSize) + 1)
      sizes.resize(static_cast<std::size_t>(pixelSize) + 1, 0);
    return sizes[pixelSize];
  };
  if (slot() != 0) return;

  const std::int32_t type = edgeSize >= 1 ? types[1] : types[0];
  const auto create = [&](const std::string& name) {
    return RuZiv::CreateFontToHandle(name.c_str(), pixelSize, thickness, type, faceCharsets[face], edgeSize,
                                     0, -1);
  };
  std::int32_t handle = create(faceNames[face]);
  slot() = handle;
  if (handle <= 0) {
    // The layer holds few fonts at a time: make room and try again.
    ResetFontCache();
    handle = create(faceNames[face]);
    slot() = handle;
  }
  if (handle <= 0) {
    ReportError(faceNames[face], "This font was not generable.", "");
    faceNames[face] = fallbackFace;
    const std::string line =
        "Text face slot " + std::to_string(face) + " now uses the fallback face " + fallbackFace;
    RuZiv::Log_AddShiftJis(line.c_str());
    slot() = create(faceNames[face]);
  }
  ++createdCount;
}

std::int32_t GetFontThickness() { return g_SystemState.fontThickness; }
