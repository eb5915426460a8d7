#pragma once
// The pieces of escape expansion, shared by its source files only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/text/text_escape_scan.h"

// Whose self variables the expansion reads.
struct TextEscapeContext {
  std::int32_t eventId;
  std::int32_t commonEventId;
  std::int32_t mapNumber;
};

// The number at `pos` as the C library reads decimal text: leading blanks,
// an optional sign, digits up to the first other character; 0 without
// digits. Held to the int32 range.
std::int32_t ReadEscapeNumber(std::string_view text, std::size_t pos);

// The replacement of a numbered value escape (variables, strings, self and
// system variables) or of "\pic[" with number `n`.
std::string ValueEscapeText(TextEscapeToken token, std::int32_t n, const TextEscapeContext& context);

// The control code of a layout escape with number `n` (ignored by escapes
// without one), after its range checks and reports.
std::string LayoutEscapeCode(const TextEscapeForm& form, std::int32_t n);

// Expands the database escape whose backslash is at `pos` in place. True
// when it inserted a data name or a string cell, whose own escapes want
// another pass.
bool ExpandDatabaseEscape(std::string& text, std::size_t pos, TextEscapeToken token);
