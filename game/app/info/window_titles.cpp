/*
 * Builds the title texts from values passed in and from the shared game info, cursor lock state
 * and processing times; it sets no title itself. The looked-up messages serve as the format
 * strings, so a translation has to keep the same placeholders in the same order. Event times
 * become a number followed by a bar whose marks thin out as the time grows.
 */
#include "game/app/info/window_titles.h"

#include <algorithm>

#include "game/data/files/game_info.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/info/processing_times.h"
#include "game/shell/state/run_state.h"

namespace {

// Reached at 56 ms: ten marks for 0 to 9, five at 12, 15, 18, 21 and 24, and six at 30, 35, 40,
// 45, 50 and 55. Longer times add nothing to the bar.
constexpr std::size_t kMaxBarMarks = 21;

const char* CursorLockText() { return g_RunState.CursorConfineMode == 1 ? "ON" : "OFF"; }
bool CursorLockAvailable() { return g_RunState.CursorConfineEnabled != 0; }

const char* LevelLabel(std::int32_t level) {
  switch (level) {
    case 0:
      return LookupMessage("高スペック用/なめらか");
    case 1:
      return LookupMessage("中スペック用/ノーマル");
    default:
      return LookupMessage("低スペック用/ガクガク");
  }
}

const char* SkipLabel(std::int32_t level) {
  // Groups the levels as LevelLabel does: 0, 1, and everything else as the strongest skip.
  return level == 0 ? "NoSkip" : level == 1 ? "Skipx2" : "Skipx3";
}

// The mark of millisecond j of the bar; null for none.
const char* BarMark(std::int64_t j) {
  if (j < 10) return "|";
  // 25 falls in this range and is no multiple of 3, so the next mark after 24 comes at 30.
  if (j <= 25) return j % 3 == 0 ? LookupMessage("■") : nullptr;
  return j % 5 == 0 ? LookupMessage("★") : nullptr;
}

// Milliseconds with one decimal, as "%I64d.%I64d".
std::string Milliseconds(std::int64_t microseconds) {
  // The decimal is cut, not rounded: 1999 microseconds give 1.9.
  return FormatText("%I64d.%I64d", static_cast<long long>(microseconds / 1000),
                    static_cast<long long>((microseconds % 1000) / 100));
}

}  // namespace

std::string PlainWindowTitle() {
  const char* title = g_GameInfo.text(kGameTextTitle).c_str();
  const char* info = g_GameInfo.text(kGameTextTestPlayInfo).c_str();
  if (CursorLockAvailable()) {
    return FormatText(LookupMessage("%s%s 　　　　 F4:画面変更 / F8:情報変更 / F9:カーソルロック[%s]"), title, info,
                      CursorLockText());
  }
  return FormatText(LookupMessage("%s%s 　　　　 F4:画面変更 / F8:情報変更"), title, info);
}

std::string InformationWindowTitle(std::int32_t drawFps, std::int32_t internalFps, std::int32_t level) {
  if (CursorLockAvailable()) {
    return FormatText(LookupMessage("[描画FPS%d/内部FPS%d] [%s(F5で変更)]　 F8:情報変更 / F9:カーソルロック[%s]"),
                      drawFps, internalFps, LevelLabel(level), CursorLockText());
  }
  return FormatText(LookupMessage("[描画FPS%d/内部FPS%d] [%s(F5で変更)]　 F8:情報変更"), drawFps, internalFps,
                    LevelLabel(level));
}

std::string ProcessingText(std::int64_t microseconds) {
  std::string text = Milliseconds(microseconds) + "ms";
  std::size_t marks = 0;
  // Only whole milliseconds count, so 900 microseconds give "0.9ms" with no bar, and 12500 give
  // ten marks, as 10 and 11 have none.
  for (std::int64_t j = 0; j < microseconds / 1000 && marks < kMaxBarMarks; ++j) {
    if (const char* mark = BarMark(j)) {
      text += mark;
      ++marks;
    }
  }
  return text;
}

std::string TestPlayWindowTitle(const TestPlayTitleValues& v) {
  const auto& updates = g_ProcessingTimes.updateMicroseconds;
  // Takes the largest stored time, so one slow update stays visible for as long as it is kept
  // there.
  const std::int64_t slowest = *std::ranges::max_element(updates);
  const std::int64_t draw = g_ProcessingTimes.drawMicroseconds;
  return FormatText(LookupMessage("FPS[描画%d=%I64d.%I64dms<%s>/内部%d]ﾏｳｽX%d Y%d/ｽﾌﾟﾗｲﾄ%d枚(%d回) [Ev処理]=%s"),
                    v.drawFps, static_cast<long long>(draw / 1000), static_cast<long long>((draw % 1000) / 100),
                    SkipLabel(v.level), v.internalFps, v.mouseX, v.mouseY, v.graphCount, v.drawCalls,
                    ProcessingText(slowest).c_str());
}

std::string ScaleNoticeTitle(std::int32_t seconds) {
  return FormatText(
      LookupMessage("画面が停止した場合は「F4:元サイズ」か「F11：全画面化」を押してプレイを続けてください。[消去まで %d 秒]"),
      seconds);
}
