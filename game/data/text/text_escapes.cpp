// The driver of escape expansion: the first-line number, the wrap, and the
// passes over the escapes found by the scanner.

#include "game/data/text/text_escapes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/shell/text/text_bytes.h"
#include "game/shell/text/text_control_codes.h"
#include "game/data/text/text_escape_parts.h"
#include "game/data/variables/variable_store.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

constexpr std::int32_t kSystemVariableZero = 9000000;
// The most characters a first line may hold between its "@" and its end.
constexpr std::size_t kFirstLineNumberLength = 9;
// Database cells and names that the first pass inserts are expanded once.
constexpr int kMostPasses = 2;

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string TakeFirstLineNumber(std::string text) {
  if (text.empty() || text[0] != '@') return text;
  const std::size_t lineFeed = text.find('\n');
  if (lineFeed == std::string::npos) return {};
  std::int32_t number = 0;
  if (lineFeed - 1 > kFirstLineNumberLength) {
    ReportError(LookupMessage("＠後に数字だけでなく、文字が入っている可能性があります"), "", "");
  } else {
    number = ReadEscapeNumber(text, 1);
  }
  g_VariableStore.SetVar(kSystemVariableZero, number);
  return text.substr(lineFeed + 1);
}

// An escape that takes a number and a closing "]", or that is a bare name.
void ExpandFormAt(std::string& text, std::size_t pos, const TextEscapeForm& form,
                  const TextEscapeContext& context) {
  const std::size_t nameEnd = pos + 1 + form.pattern.size();
  if (!form.takesNumber) {
    text.replace(pos, nameEnd - pos, LayoutEscapeCode(form, 0));
    return;
  }
  const std::size_t close = FindTextChar(text, pos, ']');
  const std::int32_t n = ReadEscapeNumber(text, nameEnd);
  if (close == std::string::npos) {
    ReportError(LookupMessage(form.missingBracketMessage), GetEventPositionText(), "");
  }
  const std::string replacement = form.isValue || form.token == kEscapePictureText
                                      ? ValueEscapeText(form.token, n, context)
                                      : LayoutEscapeCode(form, n);
  // Without its "]" only the backslash and the character after it go.
  text.replace(pos, close == std::string::npos ? 2 : close + 1 - pos, replacement);
}

// Expands one escape in place; true when it wants another pass.
bool ExpandEscapeAt(std::string& text, TextEscapeToken token, std::size_t pos,
                    const TextEscapeContext& context) {
  using C = TextControlCode;
  switch (token) {
    case kEscapeBackslashPair:
      text.replace(pos, 2, MakeControlCode(C::Backslash));
      return false;
    case kEscapeLoneBackslash:
      text.replace(pos, 1, MakeControlCode(C::Backslash));
      return false;
    case kEscapeCarriageReturn:
      text.erase(pos, 1);
      return false;
    case kEscapeAlignLeft:
      text.replace(pos, 3, MakeControlCode(C::AlignLeft));
      return false;
    case kEscapeAlignCentre:
      text.replace(pos, 3, MakeControlCode(C::AlignCentre));
      return false;
    case kEscapeAlignRight:
      text.replace(pos, 3, MakeControlCode(C::AlignRight));
      return false;
    case kEscapeUserDatabase:
    case kEscapeVariableDatabase:
    case kEscapeSystemDatabase:
      return ExpandDatabaseEscape(text, pos, token);
    default:
      if (const TextEscapeForm* form = FindTextEscapeForm(token)) ExpandFormAt(text, pos, *form, context);
      return false;
  }
}

// One pass over the whole text. The escapes are handled from the last to the
// first, so that a replacement never moves an escape still to come, and an
// escape inside another's brackets is replaced before the outer one reads
// its number. True when it inserted text that wants another pass.
bool ExpandPass(std::string& text, bool valuesOnly, const TextEscapeContext& context) {
  const TextEscapeList escapes = ScanTextEscapes(text, valuesOnly);
  bool again = false;
  for (std::size_t k = escapes.tokens.size(); k-- > 0;) {
    if (ExpandEscapeAt(text, escapes.tokens[k], escapes.positions[k], context)) again = true;
  }
  return again;
}

void ExpandPasses(std::string& text, bool valuesOnly, const TextEscapeContext& context) {
  // Most texts that commands build or compare hold no escape: no scan.
  if (!MayHoldTextEscapes(text)) return;
  for (int pass = 0; pass < kMostPasses; ++pass) {
    if (!ExpandPass(text, valuesOnly, context)) break;
  }
}

}  // namespace

std::int32_t ReadEscapeNumber(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  // Counted towards the sign, so that the lowest int32 fits.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    magnitude = std::min(magnitude * 10 + (text[pos] - '0'), kLimit);
  }
  const std::int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
  return static_cast<std::int32_t>(value);
}

bool MayHoldTextEscapes(std::string_view text) {
  const auto isStart = [](char c) { return c == '\r' || c == '<' || c == '\\'; };
  std::size_t at = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time, the last sixteen once more when the text does
  // not end on a whole block.
  if (text.size() >= 16) {
    const __m128i returns = _mm_set1_epi8('\r');
    const __m128i angles = _mm_set1_epi8('<');
    const __m128i backslashes = _mm_set1_epi8('\\');
    const auto holdsStart = [&](std::size_t from) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
      const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, returns), _mm_cmpeq_epi8(block, angles)),
                                         _mm_cmpeq_epi8(block, backslashes));
      return _mm_movemask_epi8(found) != 0;
    };
    for (; at + 16 <= text.size(); at += 16) {
      if (holdsStart(at)) return true;
    }
    return at < text.size() && holdsStart(text.size() - 16);
  }
#else
  // Eight bytes at a time: a byte equal to one of the three is a zero byte
  // of the word xored with that byte repeated, and a word holds a zero byte
  // exactly when (word - 0x01...) & ~word & 0x80... is not 0.
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const auto holdsZeroByte = [](std::uint64_t word) { return ((word - kOnes) & ~word & kHighs) != 0; };
  for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    if (holdsZeroByte(word ^ (kOnes * '\r')) || holdsZeroByte(word ^ (kOnes * '<')) ||
        holdsZeroByte(word ^ (kOnes * '\\'))) {
      return true;
    }
  }
#endif
  return std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), isStart);
}

bool HasTextEscapes(std::string_view text) { return !ScanTextEscapes(text, false).tokens.empty(); }

std::string ExpandTextEscapes(std::string text, std::int32_t eventId, std::int32_t commonEventId,
                              std::int32_t mapNumber, bool valuesOnly, bool wrap, std::string_view prefix,
                              std::string_view suffix, bool firstLineNumber) {
  if (firstLineNumber) text = TakeFirstLineNumber(std::move(text));
  if (wrap) text = std::string(prefix) + text + std::string(suffix);
  ExpandPasses(text, valuesOnly, {eventId, commonEventId, mapNumber});
  return text;
}

void ExpandTextEscapesInPlace(std::string& text, std::int32_t eventId, std::int32_t commonEventId,
                              std::int32_t mapNumber) {
  ExpandPasses(text, false, {eventId, commonEventId, mapNumber});
}
