#pragma once
// The escape codes of the game's texts and the scanner that finds them.
// An escape is a backslash followed by a name and, for most, a number in
// square brackets ("\v[12]"); besides them a text may hold the alignment
// tags "<L>", "<C>" and "<R>" and carriage returns, which expansion removes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/shell/text/text_control_codes.h"

// What the scanner found, by number. Value escapes (10-52) become the
// current value of a variable, a database cell or a name; all others become
// control codes or vanish.
enum TextEscapeToken : std::int32_t {
  kEscapeBackslashPair = 1,    // two backslashes
  kEscapeLoneBackslash = 2,    // a backslash before a character that starts no escape
  kEscapeVariable = 10,        // \v[n]
  kEscapeSpareVariable1 = 11,  // \v1[n] .. \v9[n]: 11-19
  kEscapeSpareVariable9 = 19,
  kEscapeStringVariable = 20,      // \s[n]
  kEscapeSelfVariable = 30,        // \self[n]
  kEscapeCommonSelfVariable = 31,  // \cself[n]
  kEscapeSystemVariable = 40,      // \sys[n]
  kEscapeSystemString = 41,        // \sysS[n]
  kEscapeUserDatabase = 50,        // \udb[t], \udb[t:d], \udb[t:d:i]
  kEscapeVariableDatabase = 51,    // \cdb[...]
  kEscapeSystemDatabase = 52,      // \sdb[...]
  kEscapeCarriageReturn = 100,
  kEscapeColour = 101,          // \c[n]
  kEscapeFontFace = 102,        // \font[n]
  kEscapeFontSize = 103,        // \f[n]
  kEscapeLineHeight = 104,      // \m[n]
  kEscapeOutlineOn = 105,       // \E
  kEscapeOutlineOff = 106,      // \N
  kEscapeNarrow = 107,          // \-[n]
  kEscapeBracket = 108,         // \r[
  kEscapeInstantOn = 112,       // \>
  kEscapeInstantOff = 113,      // \<
  kEscapeTypingSpeed = 114,     // \sp[n]
  kEscapeShortPause = 116,      // \.
  kEscapeWaitForKey = 117,      // \!
  kEscapeAutoClose = 120,       // \^
  kEscapeLineSpacing = 122,     // \space[n]
  kEscapeAlignLeft = 123,       // <L>
  kEscapeAlignCentre = 124,     // <C>
  kEscapeAlignRight = 125,      // <R>
  kEscapeIcon = 126,            // \i[n]
  kEscapeImage = 127,           // \img[
  kEscapeMoveX = 130,           // \mx[n]
  kEscapeMoveY = 131,           // \my[n]
  kEscapeAntialiasOn = 132,     // \A+
  kEscapeAntialiasOff = 133,    // \A-
  kEscapeSetX = 135,            // \ax[n]
  kEscapeSetY = 136,            // \ay[n]
  kEscapeIconSecond = 137,      // \iS[n]
  kEscapeOutlineColour = 141,   // \cE[n]
  kEscapeImageSecond = 142,     // \imgS[
  kEscapeOutlineWidth = 143,    // \wE[n]
  kEscapeShadowColour = 144,    // \cS[n]
  kEscapeIconSize = 145,        // \isize[n]
  kEscapeLineStartX = 146,      // \bx[n]
  kEscapeFontSizeChange = 147,  // \mf[n]
  kEscapeShadowOn = 148,        // \sh+
  kEscapeShadowOff = 149,       // \sh-
  kEscapePictureText = 150,     // \pic[n]
};

// One escape that starts with a backslash.
struct TextEscapeForm {
  TextEscapeToken token;
  // What follows the backslash, up to and including a "[" the escape needs.
  std::string_view pattern;
  // Recorded also when only value escapes are wanted.
  bool isValue;
  // A number and a closing "]" follow the pattern.
  bool takesNumber;
  // Layout escapes: the control code the escape becomes, with its number
  // shifted by `shift` and forced into [lowest, highest] first (escapes
  // with checks or limits of their own are handled by token).
  std::uint8_t code;
  std::int32_t shift;
  std::int32_t lowest;
  std::int32_t highest;
  // Reported (looked up) when the closing "]" is missing; null when the
  // escape needs none.
  const char* missingBracketMessage;
};

// Every backslash escape; no pattern is the start of another.
std::span<const TextEscapeForm> TextEscapeForms();
// The form of a backslash escape's token; null for the others.
const TextEscapeForm* FindTextEscapeForm(TextEscapeToken token);

// The escapes of a text in text order: the token of each and the position
// of its backslash (or of its "<", or of the carriage return).
struct TextEscapeList {
  std::vector<TextEscapeToken> tokens;
  std::vector<std::size_t> positions;
};

// Finds the escapes of `text`. Control codes already in the text are stepped
// over whole, and so are double-byte characters, so a trail byte is never
// taken for a backslash. With `valuesOnly` only the value escapes are
// recorded. An escape inside the brackets of another is recorded too; the
// characters of an escape's own name never start another one.
TextEscapeList ScanTextEscapes(std::string_view text, bool valuesOnly);
