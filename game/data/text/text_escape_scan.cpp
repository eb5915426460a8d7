/*
 * Finds the escapes of a text in one walk from left to right, driven by a constant table of
 * patterns. Scanner::StepAt looks at the byte at the current position and returns how far to go
 * on; at a backslash it leaves the matching to BackslashAt. Hits go through Record, which fills
 * two lists that run in parallel. The same table also serves expansion, which looks up a token's
 * number rules and messages through FindTextEscapeForm. Nothing is kept between scans.
 */
#include "game/data/text/text_escape_scan.h"

#include <algorithm>
#include <array>

#include "game/shell/text/text_bytes.h"

namespace {

using C = TextControlCode;

// Forms store the control code as a plain byte, so that value escapes, which have none, can hold 0
// there.
constexpr std::uint8_t Code(TextControlCode code) { return static_cast<std::uint8_t>(code); }

// Builds a row that is recorded in both kinds of scan. The code, shift and limits stay 0 because
// such an escape is replaced by text. "pic[" also takes a number but must be left out of a
// values-only scan, so its row is written out in full.
constexpr TextEscapeForm Value(TextEscapeToken token, std::string_view pattern, const char* message) {
  return {token, pattern, true, true, 0, 0, 0, 0, message};
}
// Builds a row for an escape that is complete with its pattern. No number is read, so there are no
// limits and no message for a missing bracket, even where the pattern itself ends in "[".
constexpr TextEscapeForm Bare(TextEscapeToken token, std::string_view pattern, TextControlCode code) {
  return {token, pattern, false, false, Code(code), 0, 0, 0, nullptr};
}
// Builds a row for a layout escape with a number. The shift lets negative numbers travel as values
// from 0 up: with 5000 and the limits 0 to 10000, "\mx[-20]" is carried as 4980 and "\mx[-6000]"
// as 0.
constexpr TextEscapeForm Numbered(TextEscapeToken token, std::string_view pattern, TextControlCode code,
                                  std::int32_t shift, std::int32_t lowest, std::int32_t highest,
                                  const char* message) {
  return {token, pattern, false, true, Code(code), shift, lowest, highest, message};
}

// Shared by the nine rows from "v1[" to "v9[", which is why the message shows a "?" in place of
// the digit.
constexpr char kSpareVariableMessage[] = "エラー：\\v?の「]」が見つかりません";
constexpr char kIconMessage[] = "エラー：\\iの「]」が見つかりません";

// Limits of these are applied by token: \font[ and \m[ (reported or screen
// sized) and \sp[ (its own rule). The database escapes find their own "]".
constexpr std::array kForms{
    Value(kEscapeVariable, "v[", "エラー：\\v[の「]」が見つかりません"),
    Value(static_cast<TextEscapeToken>(11), "v1[", kSpareVariableMessage),
    Value(static_cast<TextEscapeToken>(12), "v2[", kSpareVariableMessage),
    Value(static_cast<TextEscapeToken>(13), "v3[", kSpareVariableMessage),
    Value(static_cast<TextEscapeToken>(14), "v4[", kSpareVariableMessage),
    Value(static_cast<TextEscapeToken>(15), "v5[", kSpareVariableMessage),
    Value(static_cast<TextEscapeToken>(16), "v6[", kSpareVariableMessage),
    Value(static_cast<TextEscapeToken>(17), "v7[", kSpareVariableMessage),
    Value(static_cast<TextEscapeToken>(18), "v8[", kSpareVariableMessage),
    Value(static_cast<TextEscapeToken>(19), "v9[", kSpareVariableMessage),
    Value(kEscapeStringVariable, "s[", "エラー：\\sの「]」が見つかりません"),
    Value(kEscapeSelfVariable, "self[", "エラー：\\selfの「]」が見つかりません"),
    Value(kEscapeCommonSelfVariable, "cself[", "エラー：\\cselfの「]」が見つかりません"),
    Value(kEscapeSystemVariable, "sys[", "エラー：\\sysの「]」が見つかりません"),
    Value(kEscapeSystemString, "sysS[", "エラー：\\sysSの「]」が見つかりません"),
    Value(kEscapeUserDatabase, "udb[", nullptr),
    Value(kEscapeVariableDatabase, "cdb[", nullptr),
    Value(kEscapeSystemDatabase, "sdb[", nullptr),
    Numbered(kEscapeColour, "c[", C::Colour, 0, 0, 9999, "エラー：\\cの「]」が見つかりません"),
    Numbered(kEscapeFontFace, "font[", C::FontFace, 0, 0, 3, "エラー：\\fontの「]」が見つかりません"),
    Numbered(kEscapeFontSize, "f[", C::FontSize, 0, 2, 999, "エラー：\\fの「]」が見つかりません"),
    Numbered(kEscapeLineHeight, "m[", C::LineHeight, 0, 1, 1, "エラー：\\mの「]」が見つかりません"),
    Bare(kEscapeOutlineOn, "E", C::OutlineOn),
    Bare(kEscapeOutlineOff, "N", C::OutlineOff),
    Numbered(kEscapeNarrow, "-[", C::Narrow, 120, 20, 220, "エラー：\\-の「]」が見つかりません"),
    Bare(kEscapeBracket, "r[", C::Bracket),
    Bare(kEscapeInstantOn, ">", C::InstantOn),
    Bare(kEscapeInstantOff, "<", C::InstantOff),
    Numbered(kEscapeTypingSpeed, "sp[", C::TypingSpeed, 0, 0, 0, "エラー：\\spの「]」が見つかりません"),
    Bare(kEscapeShortPause, ".", C::ShortPause),
    Bare(kEscapeWaitForKey, "!", C::WaitForKey),
    Bare(kEscapeAutoClose, "^", C::AutoClose),
    Numbered(kEscapeLineSpacing, "space[", C::LineSpacing, 1000, 0, 2000,
             "エラー：\\spaceの「]」が見つかりません"),
    Numbered(kEscapeIcon, "i[", C::Icon, 0, 0, 9999, kIconMessage),
    Bare(kEscapeImage, "img[", C::Image),
    Numbered(kEscapeMoveX, "mx[", C::MoveX, 5000, 0, 10000, "エラー：\\mxの「]」が見つかりません"),
    Numbered(kEscapeMoveY, "my[", C::MoveY, 5000, 0, 10000, "エラー：\\myの「]」が見つかりません"),
    Bare(kEscapeAntialiasOn, "A+", C::AntialiasOn),
    Bare(kEscapeAntialiasOff, "A-", C::AntialiasOff),
    Numbered(kEscapeSetX, "ax[", C::SetX, 5000, 0, 10000, "エラー：\\axの「]」が見つかりません"),
    Numbered(kEscapeSetY, "ay[", C::SetY, 5000, 0, 10000, "エラー：\\ayの「]」が見つかりません"),
    Numbered(kEscapeIconSecond, "iS[", C::IconSecond, 0, 0, 9999, kIconMessage),
    Numbered(kEscapeOutlineColour, "cE[", C::OutlineColour, 1, 0, 10000,
             "エラー：\\cE[の「]」が見つかりません"),
    Bare(kEscapeImageSecond, "imgS[", C::ImageSecond),
    Numbered(kEscapeOutlineWidth, "wE[", C::OutlineWidth, 0, 1, 5, "エラー：\\wE[の「]」が見つかりません"),
    Numbered(kEscapeShadowColour, "cS[", C::ShadowColour, 1, 0, 10000,
             "エラー：\\cS[の「]」が見つかりません"),
    Numbered(kEscapeIconSize, "isize[", C::IconSize, 0, 0, 999, "エラー：\\isize[の「]」が見つかりません"),
    Numbered(kEscapeLineStartX, "bx[", C::LineStartX, 5000, 0, 10000, "エラー：\\bx[の「]」が見つかりません"),
    Numbered(kEscapeFontSizeChange, "mf[", C::FontSizeChange, 5000, 0, 10000,
             "エラー：\\mf[の「]」が見つかりません"),
    Bare(kEscapeShadowOn, "sh+", C::ShadowOn),
    Bare(kEscapeShadowOff, "sh-", C::ShadowOff),
    TextEscapeForm{kEscapePictureText, "pic[", false, true, 0, 0, 0, 0,
                   "エラー：\\pic[の「]」が見つかりません"},
};

// The characters after a backslash that may start an escape. A backslash
// before any other character (or at the very end) stands for itself.
constexpr std::string_view kEscapeStarts = "!-.<>AEN\\^abcfimprsuvw";

struct AlignmentTag {
  std::string_view tag;
  TextEscapeToken token;
};
// These tags have no backslash and no number, so they stay out of kForms and FindTextEscapeForm
// returns null for their tokens.
constexpr std::array<AlignmentTag, 3> kAlignmentTags{{
    {"<L>", kEscapeAlignLeft},
    {"<C>", kEscapeAlignCentre},
    {"<R>", kEscapeAlignRight},
}};

// Holds the state of a single scan. Use an object once only, since Scan moves the result out of
// it.
class Scanner {
 public:
  Scanner(std::string_view text, bool valuesOnly) : text_(text), valuesOnly_(valuesOnly) {}

  TextEscapeList Scan() {
    std::size_t pos = 0;
    while (pos < text_.size()) pos += StepAt(pos);
    // A member is not moved by a plain return, so without std::move both vectors would be copied.
    return std::move(found_);
  }

 private:
  // Records what starts at `pos`; the bytes to go on by.
  std::size_t StepAt(std::size_t pos) {
    // Scan calls this only with `pos` inside the text, so `rest` has at least one byte and reading
    // rest[0] is valid.
    const std::string_view rest = text_.substr(pos);
    switch (rest[0]) {
      case '\r':
        Record(kEscapeCarriageReturn, pos, false);
        return 1;
      case '<':
        for (const AlignmentTag& tag : kAlignmentTags) {
          if (rest.starts_with(tag.tag)) {
            Record(tag.token, pos, false);
            return tag.tag.size();
          }
        }
        // A "<" that opens no tag is ordinary text. The tags match in capitals only, so "<l>" ends
        // up here too.
        return 1;
      case '\\':
        // BackslashAt counts only the bytes behind the backslash; the 1 added is the backslash
        // itself, so the walk moves on even when it returns 0.
        return BackslashAt(pos, rest.substr(1)) + 1;
      default:
        return TextStepAt(text_, pos);
    }
  }

  // The escape whose backslash is at `pos`; `after` is the text behind it.
  // The bytes after the backslash to go on by.
  std::size_t BackslashAt(std::size_t pos, std::string_view after) {
    // The character behind a lone backslash is not consumed. It is looked at on its own in the
    // next step, so a carriage return, a control code or a double-byte character there is still
    // handled whole.
    if (after.empty() || kEscapeStarts.find(after[0]) == std::string_view::npos) {
      Record(kEscapeLoneBackslash, pos, false);
      return 0;
    }
    // Both backslashes are consumed together. In "\\v[1]" the second one therefore opens no
    // variable escape, and "v[1]" stays plain text.
    if (after[0] == '\\') {
      Record(kEscapeBackslashPair, pos, false);
      return 1;
    }
    // The first match is the only possible one, because no pattern begins another. A new row must
    // keep to that, and its first character must also be in kEscapeStarts or it is never reached.
    for (const TextEscapeForm& form : kForms) {
      if (after.starts_with(form.pattern)) {
        // Only the pattern is stepped over, not the number or the "]". In "\v[\s[3]]" the walk
        // goes on at position 3 and records the inner escape as well.
        Record(form.token, pos, form.isValue);
        // Only "\<" has a character of its own that could start something
        // else ("\<L>"): that "<" belongs to the escape.
        return form.pattern.size();
      }
    }
    // The character could start an escape but no pattern fits, as in "\vx". Nothing is recorded,
    // not even a lone backslash, and the walk goes on at the "v".
    return 0;
  }

  void Record(TextEscapeToken token, std::size_t pos, bool isValue) {
    // The filter sits here and not in the walk, so both kinds of scan take the same steps and find
    // a value escape at the same position.
    if (valuesOnly_ && !isValue) return;
    // Both lists grow together; entry i of one belongs to entry i of the other.
    found_.tokens.push_back(token);
    found_.positions.push_back(pos);
  }

  // A view only: the text must stay alive during the scan. The result holds offsets, so it does
  // not refer to the text's memory.
  std::string_view text_;
  bool valuesOnly_;
  TextEscapeList found_;
};

}  // namespace

// The span refers to a constant table that lasts as long as the program, so callers may keep it.
std::span<const TextEscapeForm> TextEscapeForms() { return kForms; }

const TextEscapeForm* FindTextEscapeForm(TextEscapeToken token) {
  const auto found = std::find_if(kForms.begin(), kForms.end(),
                                  [&](const TextEscapeForm& form) { return form.token == token; });
  // The pointer leads into the constant table and stays valid. Tokens without a row, such as the
  // backslash pair, the lone backslash and the carriage return, give null.
  return found != kForms.end() ? &*found : nullptr;
}

// The positions fit the text as it was passed in. Replacing an escape with text of another length
// shifts all that follow it, so later positions must then be corrected or the text scanned again.
TextEscapeList ScanTextEscapes(std::string_view text, bool valuesOnly) {
  return Scanner(text, valuesOnly).Scan();
}
