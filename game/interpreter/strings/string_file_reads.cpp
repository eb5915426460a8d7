// Operators 5, 14 and 7: a file read whole as text or as Base64 text, the
// length of a sound, whether a file exists, and a folder's entries. Files
// are read through the layer's file API, so files inside the game's data
// archives are found too; the folder listing reads the disk.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "game/shell/text/control_code_text.h"
#include "game/interpreter/strings/string_file_names.h"
#include "game/interpreter/strings/string_operation.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/files/game_file_access.h"
#include "game/shell/files/text_files.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/text/base64_text.h"
#include "library/core/handles/RzHandle.h"
#include "library/file/files/RzFile.h"
#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "platform/win32/files/files.h"

namespace {

constexpr std::string_view kSoundTimeKeyword = "<<GET_SOUNDTIME>>";
constexpr std::string_view kFileExistKeyword = "<<GET_FILE_EXIST>>";
constexpr char kNoFile[] = "<NoFile>";
constexpr char kNoFolder[] = "<<ERROR>>";

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The sound's length in milliseconds as text; "-1" when it cannot be loaded.
std::string SoundTimeText(const std::string& name) {
  const RuZiv::ObjectHandle sound = RuZiv::Sound_LoadFile(name.c_str());
  if (sound == -1) return "-1";
  const std::int64_t milliseconds = RuZiv::Sound_GetTotalTimeMs(sound);
  RuZiv::Handle_DeleteAnyType(sound);
  return std::to_string(milliseconds);
}

std::string FileExistsText(const std::string& pattern) {
  const std::intptr_t search = RuZiv::File_FindFirst(pattern.c_str(), nullptr);
  if (search == -1) return "0";
  RuZiv::File_FindClose(search);
  return "1";
}

bool IsFolder(const std::string& path) {
  const win32::DWORD attributes = win32::GetFileAttributesA(path.c_str());
  return attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Every entry of the folder in the file system's order, one per line.
// A line feed comes before each entry that follows a listed name; "." and
// ".." are not listed.
std::string FolderEntries(const std::string& folder) {
  std::string list;
  win32::WIN32_FIND_DATAA entry;
  const win32::HANDLE search = win32::FindFirstFileA((folder + "/*").c_str(), &entry);
  if (search == win32::INVALID_HANDLE_VALUE) return list;
  bool listed = false;
  do {
    if (listed) list += '\n';
    if (std::strcmp(entry.cFileName, ".") != 0 && std::strcmp(entry.cFileName, "..") != 0) {
      list += entry.cFileName;
      listed = true;
    }
  } while (win32::FindNextFileA(search, &entry));
  win32::FindClose(search);
  return list;
}

}  // namespace

bool ReadFileAsSource(StringOperation& operation) {
  std::string& name = operation.source;
  name = ControlCodesToText(name);
  if (HasClimbingForm(name)) {
    ReportOutsideName();
    return false;
  }
  if (StartsWith(name, kSoundTimeKeyword)) {
    const std::optional<std::string> sound = UsablePath(name.substr(kSoundTimeKeyword.size()), false);
    if (!sound) return false;
    name = SoundTimeText(*sound);
  } else if (StartsWith(name, kFileExistKeyword)) {
    const std::optional<std::string> pattern = UsablePatternPath(name.substr(kFileExistKeyword.size()));
    if (!pattern) return false;
    name = FileExistsText(*pattern);
  } else {
    const std::optional<std::string> path = UsablePath(name, false);
    if (!path) return false;
    std::optional<std::string> bytes = ReadFileThroughArchives(*path);
    // The text ends at the file's first zero byte.
    name = bytes ? std::string(bytes->c_str()) : kNoFile;
  }
  return true;
}

bool ReadBase64AsSource(StringOperation& operation) {
  std::string& name = operation.source;
  name = ControlCodesToText(name);
  const std::optional<std::string> path = UsablePath(name, false);
  if (!path) return false;
  std::optional<std::string> bytes = ReadFileThroughArchives(*path);
  name = bytes ? Base64Encode(*bytes) : kNoFile;
  return true;
}

bool ListFolderAsSource(StringOperation& operation) {
  std::string& name = operation.source;
  name = ControlCodesToText(name);
  if (HasClimbingForm(name)) {
    ReportOutsideName();
    return false;
  }
  if (!name.empty() && name[0] == '/') {
    // Not listed: the name itself is stored.
    if (g_TestPlay != 0) {
      ReportError(LookupMessage("[文字列操作] ﾃｽﾄ専用ｴﾗｰ:フォルダのファイルリスト取得では"),
                  LookupMessage("先頭に「/」を入れても機能しません。"), GetEventPositionText());
    }
    return true;
  }
  std::string folder = GameFolder() + "/" + name;
  for (char& c : folder) {
    if (c == '\x01') c = '\\';
  }
  // The game folder's own name may hold a drive's ":", so only where the
  // folder lies is asked here.
  const std::optional<std::string> path = GamePathToOpen(folder, false);
  if (!path) {
    ReportOutsideName();
    return false;
  }
  name = IsFolder(*path) ? FolderEntries(*path) : kNoFolder;
  return true;
}
