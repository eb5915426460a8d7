/*
 * Walks, cleans and converts texts in which a character may take two bytes. Stepping and file-name
 * cleaning look at lead bytes first, so that a second byte is not taken for a character of its
 * own. Replacement works on plain bytes without that check, and the conversion to UTF-16 leaves
 * the decoding to Windows.
 */
#include "game/shell/text/event_text.h"

#include <array>
#include <vector>

#include "game/shell/text/text_bytes.h"
#include "platform/win32/system/codepage.h"

namespace {

struct SafeNameCharacter {
  char plain;
  const char* fullWidth;
};

constexpr std::array<SafeNameCharacter, 10> kUnsafeCharacters{{
    {'<', "＜"},
    {'>', "＞"},
    {'|', "｜"},
    {'/', "／"},
    {'\\', "￥"},
    {':', "："},
    {';', "；"},
    {',', "，"},
    {'?', "？"},
    {'"', "”"},
}};

const SafeNameCharacter* UnsafeCharacter(char c) {
  for (const SafeNameCharacter& unsafe : kUnsafeCharacters) {
    if (unsafe.plain == c) return &unsafe;
  }
  return nullptr;
}

}  // namespace

bool IsTextTrailByte(std::uint8_t byte) { return byte >= 0x40 && byte != 0x7F && byte <= 0xFC; }

std::size_t NextCharacter(std::string_view text, std::size_t position, bool multibyte) {
  if (position >= text.size()) return position;
  // A lead byte followed by a zero byte advances by one only, since the check below stops at the
  // zero.
  if (multibyte && IsTextLeadByte(static_cast<std::uint8_t>(text[position]))) ++position;
  if (position < text.size() && text[position] != '\0') ++position;
  return position;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  // Going on behind the inserted text ends the loop even when `to` contains `from`, as in "a"
  // replaced by "aa".
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string ToSafeFileName(std::string_view text, std::int32_t mode) {
  std::string out;
  // A byte that follows a lead byte without being a valid second byte stands
  // as a character of its own, even when it could open a double-byte one:
  // the character classification of the text routines reads it that way.
  bool afterBrokenLead = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool opensCharacter = !afterBrokenLead && IsTextLeadByte(static_cast<std::uint8_t>(text[at]));
    afterBrokenLead = false;
    if (opensCharacter && at + 1 < text.size()) {
      // A lead byte followed by 0x5C is copied as a pair; looked at alone, that second byte would
      // be replaced as a backslash.
      if (IsTextTrailByte(static_cast<std::uint8_t>(text[at + 1]))) {
        out.append(text.substr(at++, 2));
        continue;
      }
      // The lead byte itself is handled below as a single character, and the flag keeps the next
      // byte from opening a pair.
      afterBrokenLead = true;
    }
    const SafeNameCharacter* unsafe = UnsafeCharacter(text[at]);
    if (unsafe != nullptr && mode == 0) {
      out += unsafe->fullWidth;
    } else if (unsafe == nullptr || mode != 1) {
      out += text[at];
    }
  }
  // Trimming comes after the removal, which can expose blanks: "a ?" with mode 1 becomes "a " and
  // then "a".
  const std::size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::u16string ToWideText(std::string_view text) {
  // Windows treats a length of 0 as an error, so an empty text is answered here.
  if (text.empty()) return u"";
  // The first call only measures. As the byte count is passed explicitly, no terminating zero is
  // counted and nothing has to be cut off afterwards.
  const int length = win32::MultiByteToWideChar(win32::CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(length), u'\0');
  win32::MultiByteToWideChar(win32::CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                             wide.data(), length);
  return wide;
}
