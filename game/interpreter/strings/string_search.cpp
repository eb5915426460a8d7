// Operators 8 to 11: the loaded text edited where the source text occurs in
// it. The search steps over double-byte characters and control codes
// (FindInText), so a pattern never matches across a character's bytes; an
// empty pattern is never found.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/interpreter/command_args.h"
#include "game/interpreter/strings/string_operation.h"
#include "game/shell/text/find_in_text.h"

namespace {

constexpr char kNotFound[] = "<<NotFound>>";

}  // namespace

void RemoveOccurrences(StringOperation& operation) {
  std::string& text = operation.loaded;
  const std::string& pattern = operation.source;
  // From the start again after each removal: the bytes on either side of a
  // removed occurrence may form a new one, which goes too.
  for (std::int32_t at = FindInText(text, pattern, 0); at >= 0; at = FindInText(text, pattern, 0)) {
    text.erase(static_cast<std::size_t>(at), pattern.size());
  }
  operation.source.clear();
}

void ReplaceOccurrences(StringOperation& operation) {
  std::string& text = operation.loaded;
  const std::string& pattern = operation.source;
  const std::string replacement = operation.Expand(StringAt(operation.command, 1));
  // The search goes on after each inserted replacement, so a replacement
  // that holds the pattern is not replaced again.
  for (std::int32_t at = FindInText(text, pattern, 0); at >= 0;
       at = FindInText(text, pattern, at + static_cast<std::int32_t>(replacement.size()))) {
    text.replace(static_cast<std::size_t>(at), pattern.size(), replacement);
  }
  operation.source.clear();
}

void KeepBeforeOrAfter(StringOperation& operation, bool after) {
  std::string& pattern = operation.source;
  pattern.erase(std::remove(pattern.begin(), pattern.end(), '\r'), pattern.end());
  std::string& text = operation.loaded;
  const std::int32_t at = FindInText(text, pattern, 0);
  if (at < 0) {
    text = kNotFound;
  } else if (after) {
    text.erase(0, static_cast<std::size_t>(at) + pattern.size());
  } else {
    text.resize(static_cast<std::size_t>(at));
  }
  pattern.clear();
}
