// What the layout escapes become: control codes, with the range checks and
// reports of the escapes that have them.

#include <algorithm>
#include <string>

#include "game/data/text/text_escape_parts.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/startup_globals.h"

namespace {

constexpr std::int32_t kLargestColour = 9999;
constexpr std::int32_t kLargestFontFace = 3;
constexpr std::int32_t kNarrowLimit = 100;
constexpr std::int32_t kFastestTypingSpeed = 60000;
constexpr std::int32_t kDefaultTypingSpeed = 65535;

// The value comes in as 64 bits so that a number near the int32 limit plus a shift cannot overflow
// before it is limited.
std::int32_t Clamp(std::int64_t value, std::int32_t lowest, std::int32_t highest) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, lowest, highest));
}

// Only numbers that are too large are reported; a negative one passes silently and is raised to
// the form's lowest value later. The report does not stop the expansion.
void CheckColour(std::int32_t n) {
  if (n <= kLargestColour) return;
  ReportError(LookupMessage("エラー：\\cの[]内は9999以下までしか受け付けません"),
              FormatText(LookupMessage("指定色 > %d"), n), GetEventPositionText());
}

void CheckFontFace(std::int32_t n) {
  if (n >= 0 && n <= kLargestFontFace) return;
  ReportError(LookupMessage("エラー：\\fontの[ ]内の値が0～3の範囲を超えています"), "", "");
}

// Only the game's author needs to hear of this one.
void CheckNarrow(std::int32_t n) {
  if (g_TestPlay == 0 || (n >= -kNarrowLimit && n <= kNarrowLimit)) return;
  ReportError(LookupMessage("エラー：\\-の数値が-100～100の範囲を超えています"), std::to_string(n),
              GetEventPositionText());
}

}  // namespace

// Turns one layout escape into its control code. The checks only report: after them the number
// still goes through the common shift and limits at the end, except for line height and typing
// speed, which return early with rules of their own.
std::string LayoutEscapeCode(const TextEscapeForm& form, std::int32_t n) {
  const auto code = static_cast<TextControlCode>(form.code);
  if (!form.takesNumber) return MakeControlCode(code);
  switch (form.token) {
    case kEscapeColour:
      CheckColour(n);
      break;
    case kEscapeFontFace:
      // The renderer takes faces 0-3 only; the code keeps the face in range.
      CheckFontFace(n);
      break;
    case kEscapeNarrow:
      CheckNarrow(n);
      break;
    case kEscapeLineHeight:
      // The inner max keeps the upper limit at 1 or more, because std::clamp needs its lowest
      // value not to exceed its highest.
      return MakeControlCode(code, Clamp(n, 1, std::max(1, g_ScreenWidth)));
    case kEscapeTypingSpeed: {
      const std::int32_t speed = std::min(n, kFastestTypingSpeed);
      // Zero and negative speeds become 65535, which lies above the cap of 60000 and so cannot be
      // typed as a number: 70000 gives 60000, 0 gives 65535.
      return MakeControlCode(code, speed <= 0 ? kDefaultTypingSpeed : speed);
    }
    default:
      break;
  }
  // For "\-[-30]" the shift of 120 gives 90, inside 20 to 220. For "\-[-150]" the sum is -30,
  // which becomes 20.
  return MakeControlCode(code, Clamp(std::int64_t{n} + form.shift, form.lowest, form.highest));
}
