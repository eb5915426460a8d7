#include "game/interpreter/strings/string_file_names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/files/game_file_access.h"
#include "game/shell/state/startup_globals.h"
#include "platform/win32/files/path.h"

namespace {

// Refused anywhere in the name, as the command has always done: "a.zip.txt"
// is refused as well as "a.zip".
constexpr std::array<std::string_view, 7> kRefusedAnywhere = {".EXE", ".DOC", ".PDF", ".XLS",
                                                              ".ZIP", ".7Z",  ".LNK"};
// Extensions of files that the player, the layer or the system would load as
// code or settings. Compared with each extension of the name ("lib.so.1"
// has "SO" and "1"), so that names which merely begin like one (".json",
// ".sound") stay writable.
constexpr std::array<std::string_view, 31> kCodeExtensions = {
    "EXE", "DLL", "SO",  "DYLIB", "COM", "SCR", "PIF", "CPL", "SYS",    "DRV", "OCX",
    "MSI", "BAT", "CMD", "VBS",   "VBE", "JS",  "JSE", "WSF", "WSH",    "HTA", "PS1",
    "REG", "SH",  "PY",  "PL",    "RB",  "JAR", "INI", "INF", "DESKTOP"};
// The archive-key file the player reads at start.
constexpr std::string_view kArchiveKeyFile = "GAMEFILE.DATA";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The name with its ASCII letters in upper case; the second byte of a
// double-byte character is left alone.
std::string UpperAscii(const std::string& name) {
  std::string upper = name;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    if (win32::IsCp932LeadByte(static_cast<unsigned char>(upper[i]))) {
      ++i;
    } else if (upper[i] >= 'a' && upper[i] <= 'z') {
      upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
    }
  }
  return upper;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Where the last name of a path begins.
std::size_t LastNameStart(const std::string& path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (win32::IsCp932LeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (IsSeparator(path[i])) {
      start = i + 1;
    }
  }
  return start;
}

// The last name of an upper-cased path, without the dots and spaces that
// Windows drops at its end.
std::string LastName(const std::string& upper) {
  std::string name = upper.substr(LastNameStart(upper));
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  return name;
}

// The parts of a name after its first dot: "A.TAR.GZ" gives "TAR" and "GZ".
std::vector<std::string_view> Extensions(std::string_view name) {
  std::vector<std::string_view> extensions;
  std::size_t dot = name.find('.');
  while (dot != std::string_view::npos) {
    const std::size_t next = name.find('.', dot + 1);
    extensions.push_back(name.substr(dot + 1, next == std::string_view::npos ? next : next - dot - 1));
    dot = next;
  }
  return extensions;
}

// The names of a path to open (GamePathToOpen) below the game folder, as
// they are on disk; the game folder's own names are none of the game's
// doing.
std::string BelowGameFolder(const std::string& path) {
  const std::string folder = GameFolder();
  return path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : path;
}

bool IsGameDataName(const std::string& name) {
  const std::string upper = UpperAscii(name);
  const bool inBasicData = Contains(upper, "BASICDATA\\") || Contains(upper, "BASICDATA/");
  return inBasicData && (Contains(upper, ".DAT") || Contains(upper, ".PROJECT"));
}

bool IsCodeOrSettingsName(const std::string& name) {
  const std::string upper = UpperAscii(name);
  const std::string lastName = LastName(upper);
  const std::vector<std::string_view> extensions = Extensions(lastName);
  return std::any_of(kRefusedAnywhere.begin(), kRefusedAnywhere.end(),
                     [&](std::string_view part) { return Contains(upper, part); }) ||
         std::any_of(extensions.begin(), extensions.end(),
                     [](std::string_view extension) {
                       return std::find(kCodeExtensions.begin(), kCodeExtensions.end(), extension) !=
                              kCodeExtensions.end();
                     }) ||
         lastName == kArchiveKeyFile;
}

void ReportWithName(const char* message, const std::string& name) {
  ReportError(LookupMessage(message), name, GetEventPositionText());
}

}  // namespace

void ReportOutsideName() {
  if (g_TestPlay == 0) return;
  ReportError(LookupMessage("[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"),
              LookupMessage("ゲームフォルダ外部にはファイル出力できません。"), GetEventPositionText());
}

bool HasClimbingForm(const std::string& name) { return Contains(name, ":") || Contains(name, ".."); }

std::optional<std::string> UsablePath(const std::string& name, bool forWriting) {
  if (!HasClimbingForm(name)) {
    if (std::optional<std::string> path = GamePathToOpen(name, forWriting)) return path;
  }
  ReportOutsideName();
  return std::nullopt;
}

std::optional<std::string> UsablePatternPath(const std::string& pattern) {
  const std::size_t nameStart = LastNameStart(pattern);
  const bool hasWildcard = pattern.find_first_of("*?", nameStart) != std::string::npos;
  if (!hasWildcard) return UsablePath(pattern, false);
  if (HasClimbingForm(pattern)) {
    ReportOutsideName();
    return std::nullopt;
  }
  const std::optional<std::string> folder = UsablePath(pattern.substr(0, nameStart), false);
  if (!folder) return std::nullopt;
  return JoinGamePath(*folder, pattern.substr(nameStart));
}

bool IsRefusedGameDataName(const std::string& name, const std::string& path) {
  if (!IsGameDataName(name) && !IsGameDataName(BelowGameFolder(path))) return false;
  ReportWithName(
      "【文字列操作】Basicdataと名の付くフォルダ内に.datや.projectファイルを出力することはできません。",
      name);
  return true;
}

bool IsRefusedBase64Name(const std::string& name, const std::string& path) {
  if (!IsCodeOrSettingsName(name) && !IsCodeOrSettingsName(BelowGameFolder(path))) return false;
  ReportWithName("【文字列操作】危険な拡張子のファイルを出力することはできません。", name);
  return true;
}
