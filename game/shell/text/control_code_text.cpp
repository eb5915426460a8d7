#include "game/shell/text/control_code_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "game/shell/text/text_bytes.h"
#include "game/shell/text/text_control_codes.h"

namespace {

using C = TextControlCode;

// An old two-byte head (0x01, `oldCode`) and the code it stands for now.
// Old code 0x1F was a backslash.
struct OldCode {
  std::uint8_t oldCode;
  TextControlCode code;
};

constexpr std::array<OldCode, 28> kOldCodes{{
    {0x01, C::Backslash},    {0x02, C::Colour},      {0x11, C::FontFace},   {0x03, C::FontSize},
    {0x04, C::LineHeight},   {0x05, C::OutlineOn},   {0x06, C::OutlineOff}, {0x07, C::Narrow},
    {0x09, C::Bracket},      {0x20, C::InstantOn},   {0x0B, C::InstantOff}, {0x0C, C::TypingSpeed},
    {0x0E, C::ShortPause},   {0x0F, C::WaitForKey},  {0x10, C::AutoClose},  {0x12, C::LineSpacing},
    {0x13, C::AlignLeft},    {0x14, C::AlignCentre}, {0x15, C::AlignRight}, {0x16, C::Icon},
    {0x17, C::Image},        {0x18, C::MoveX},       {0x19, C::MoveY},      {0x1A, C::AntialiasOn},
    {0x1B, C::AntialiasOff}, {0x1D, C::SetX},        {0x1E, C::SetY},       {0x1F, C::Backslash},
}};

constexpr std::uint8_t kBareLength = 2;
constexpr std::uint8_t kRemovedLength = 5;

// The escape text of a bare code; empty for a number that has none.
std::string_view BareCodeText(std::uint8_t code) {
  switch (static_cast<C>(code)) {
    case C::Backslash:
      return "\\";
    case C::OutlineOn:
      return "\\E";
    case C::OutlineOff:
      return "\\N";
    case C::Bracket:
      return "\\r[";
    case C::InstantOff:
      return "\\<";
    case C::ShortPause:
      return "\\.";
    case C::WaitForKey:
      return "\\!";
    case C::AutoClose:
      return "\\^";
    case C::AlignLeft:
      return "<L>";
    case C::AlignCentre:
      return "<C>";
    case C::AlignRight:
      return "<R>^";
    case C::Image:
      return "\\img[";
    case C::AntialiasOn:
      return "\\A+";
    case C::AntialiasOff:
      return "\\A-";
    case C::InstantOn:
      return "\\>";
    case C::ImageSecond:
      return "\\imgS[";
    case C::ShadowOn:
      return "\\sh+";
    case C::ShadowOff:
      return "\\sh-";
    default:
      return {};
  }
}

}  // namespace

std::string UpgradeControlCodes(std::string text) {
  std::size_t pos = 0;
  while ((pos = text.find(kControlCodeStart, pos)) != std::string::npos) {
    const auto old = pos + 1 < text.size()
                         ? std::find_if(kOldCodes.begin(), kOldCodes.end(),
                                        [&](const OldCode& o) {
                                          return o.oldCode == static_cast<std::uint8_t>(text[pos + 1]);
                                        })
                         : kOldCodes.end();
    if (old == kOldCodes.end()) {
      ++pos;
      continue;
    }
    const std::string head = MakeControlCode(old->code).substr(0, 3);
    const std::size_t length = static_cast<std::uint8_t>(head[1]);
    text.replace(pos, 2, head);
    // Its parameter bytes follow as they were; a code cut short ends the text.
    pos = std::min(pos + length + 1, text.size());
  }
  return text;
}

std::string ControlCodesToText(std::string text) {
  // One walk over whole codes: what the replacement text brings in holds no
  // 0x01, so nothing already passed can become a code again.
  std::size_t pos = 0;
  while ((pos = text.find(kControlCodeStart, pos)) != std::string::npos) {
    const std::size_t size = TextStepAt(text, pos);
    const std::uint8_t length = size >= 2 ? static_cast<std::uint8_t>(text[pos + 1]) : 0;
    if (length == kBareLength && size == 3) {
      const std::string_view escape = BareCodeText(static_cast<std::uint8_t>(text[pos + 2]));
      // A bare code of a number that has no text stays as it is.
      if (!escape.empty()) {
        text.replace(pos, 3, escape);
        pos += escape.size();
        continue;
      }
    } else if (length == kRemovedLength && size == length + 1u) {
      text.erase(pos, size);
      continue;
    }
    // Codes of other lengths, and codes cut short by the end of the text.
    pos += size;
  }
  return text;
}

std::string ControlCodesToOneLineText(std::string text) {
  text = ControlCodesToText(std::move(text));
  std::string oneLine;
  oneLine.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      oneLine += "\\n";
    } else {
      oneLine += c;
    }
  }
  return oneLine;
}

std::string UnescapeBackslashCodes(std::string text) {
  const std::string code = MakeControlCode(TextControlCode::Backslash);
  std::size_t pos = 0;
  while ((pos = text.find(code, pos)) != std::string::npos) {
    text.replace(pos, code.size(), "\\");
    ++pos;
  }
  return text;
}

std::string FileNameFromText(const std::string& text) {
  const std::string backslashes = UnescapeBackslashCodes(text);
  std::string name;
  for (std::size_t i = 0; i < backslashes.size(); ++i) {
    name += backslashes[i];
    if (backslashes[i] == '\\' && i + 1 < backslashes.size() && backslashes[i + 1] == '\\') ++i;
  }
  return name;
}
