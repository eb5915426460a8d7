/*
 * Maps chip numbers between two numberings whose ranges mirror each other, so that converting and
 * reverting an accepted number gives it back.
 */
#include "game/shell/text/chip_numbers.h"

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

// Gives 0, which is valid in both numberings, so callers can go on after the report.
std::int32_t ReportBadChipNumber(std::int32_t number) {
  ReportError(LookupMessage("チップ番号変換に失敗しました、開発者に連絡してください"),
              FormatText(LookupMessage("変換しようとしたチップ番号 [%d]"), number), GetEventPositionText());
  return 0;
}

}  // namespace

std::int32_t ConvertChipNumber(std::int32_t oldNumber) {
  if (!IsOldChipNumber(oldNumber)) return ReportBadChipNumber(oldNumber);
  if (oldNumber <= 7 && oldNumber >= 0) return oldNumber;
  if (oldNumber >= 8) return oldNumber + 8;
  // Only -18 to -11 get here: -11 gives 8 and -18 gives 15.
  return -oldNumber - 3;
}

bool IsOldChipNumber(std::int32_t oldNumber) {
  return oldNumber >= 0 || (oldNumber >= -18 && oldNumber <= -11);
}

std::int32_t RevertChipNumber(std::int32_t number) {
  if (number >= 0 && number <= 7) return number;
  if (number >= 16) return number - 8;
  if (number >= 8 && number <= 15) return -(number + 3);
  return ReportBadChipNumber(number);
}
