// Operators 6 and 15: the loaded text written to a file as text, or decoded
// from Base64 and written as bytes. A written file replaces an old one only
// once it is complete (win32::WriteWholeFileReplacing), so a failed write
// leaves the old file as it was.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "game/shell/text/control_code_text.h"
#include "game/interpreter/strings/string_file_names.h"
#include "game/interpreter/strings/string_operation.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/files/folder_creation.h"
#include "game/shell/files/game_file_access.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/text/base64_text.h"
#include "platform/win32/files/replacing_write.h"

namespace {

constexpr char kTextOutputFailed[] = "【テキスト出力】 ファイルを出力できませんでした。";
constexpr char kBase64OutputFailed[] = "【Base64ファイル出力】 ファイルを出力できませんでした。";
constexpr char kFolderOrAccess[] = "フォルダが存在しないか、アクセス制限されている可能性があります";

// The bytes a text-mode file receives: every line feed as CR LF.
std::string WithWindowsLineEnds(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  return win32::WriteWholeFileReplacing(path.c_str(), bytes.data(), bytes.size()) != 0;
}

// Where the loaded text goes: the name as the game gave it, for the checks
// of its text and the reports, and the path it was checked as.
struct Output {
  std::string name;
  std::string path;
};

// Where the loaded text goes, its folders made; none when it is refused (and
// reported).
std::optional<Output> OutputFor(const std::string& source) {
  if (source.empty() && g_TestPlay != 0) {
    ReportError(
        LookupMessage("[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。"),
        GetEventPositionText(), "");
    return std::nullopt;
  }
  if (HasClimbingForm(source)) {
    ReportOutsideName();
    return std::nullopt;
  }
  std::string name = ControlCodesToText(source);
  // Checked before any folder of it is made, so that none is made outside.
  std::optional<std::string> path = UsablePath(name, true);
  if (!path) return std::nullopt;
  CreateFoldersForPath(name, GameFolder());
  if (IsRefusedGameDataName(name, *path)) return std::nullopt;
  return Output{std::move(name), std::move(*path)};
}

void WriteText(const Output& output, const std::string& text) {
  if (WriteWholeFile(output.path, WithWindowsLineEnds(ControlCodesToText(text)))) return;
  ReportError(LookupMessage(kTextOutputFailed), LookupMessage(kFolderOrAccess), output.name);
}

void WriteBase64(const Output& output, const std::string& text) {
  if (IsRefusedBase64Name(output.name, output.path)) return;
  std::optional<std::string> bytes = Base64Decode(text);
  if (!bytes) {
    ReportError(LookupMessage(kBase64OutputFailed),
                LookupMessage("Base64文字列を正しく復元できませんでした。"), output.name);
    return;
  }
  if (WriteWholeFile(output.path, *bytes)) return;
  ReportError(LookupMessage(kBase64OutputFailed), LookupMessage(kFolderOrAccess), output.name);
}

}  // namespace

void WriteLoadedText(StringOperation& operation, bool asBase64) {
  std::optional<Output> output = OutputFor(operation.source);
  if (!output) return;
  if (asBase64) {
    WriteBase64(*output, operation.loaded);
  } else {
    WriteText(*output, operation.loaded);
  }
}
