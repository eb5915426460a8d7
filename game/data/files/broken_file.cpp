/*
 * Renames a file under a name that is still free and, for a failed data check, reports it and
 * exits. The move itself tests whether a name is free, so no separate existence check is made.
 */
#include "game/data/files/broken_file.h"

#include <cstdlib>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "platform/win32/files/files.h"

namespace {

bool NameIsTaken(win32::DWORD error) {
  return error == win32::ERROR_ALREADY_EXISTS || error == win32::ERROR_FILE_EXISTS;
}

}  // namespace

std::string SetAsideFile(std::string_view path, std::string_view suffix) {
  const std::string original(path);
  std::string newName = original + std::string(suffix);
  for (std::int32_t tries = 0; tries < kBrokenFileNameTries; ++tries) {
    if (win32::MoveFileA(original.c_str(), newName.c_str())) return newName;
    // Only a taken name is worth another try; the error is read before another system call can
    // replace it.
    if (!NameIsTaken(win32::GetLastError())) break;
    // The names grow as a.dat.broken, a.dat.brokenx, a.dat.brokenxx.
    newName += "x";
  }
  return std::string();
}

std::string SetAsideBrokenFile(std::string_view path) { return SetAsideFile(path, ".broken"); }

void FailDataFileCheck(std::string_view path) {
  const std::string name(path);
  SetAsideBrokenFile(name);
  ReportError(
      FormatText(
          LookupMessage(
              "ファイル %s が改竄されたか、破損している可能性があります。\nファイル名を変更しました。"),
          name.c_str()),
      "", "");
  std::exit(1);
}
