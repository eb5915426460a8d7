/*
 * Keeps the error log on disk, opening and closing the file for each line so that no handle stays
 * open between reports.
 */
#include "game/shell/errors/error_log.h"

#include <cstdio>

#include "platform/win32/files/files.h"
#include "platform/win32/files/text_file.h"

namespace {

void WriteLine(std::FILE* file, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), file);
  std::fputs("\r\n", file);
}

}  // namespace

bool AppendErrorLog(std::string_view text) {
  if (std::FILE* file = win32::fopen(kErrorLogFileName, "a")) {
    WriteLine(file, text);
    std::fclose(file);
    return true;
  }
  // Reached only when the first open failed; the result stays false even if the line then gets
  // into the new file.
  win32::DeleteFileA(kErrorLogFileName);
  if (std::FILE* created = win32::fopen(kErrorLogFileName, "w")) std::fclose(created);
  if (std::FILE* file = win32::fopen(kErrorLogFileName, "a")) {
    WriteLine(file, text);
    std::fclose(file);
  }
  return false;
}

bool DeleteErrorLog() {
  win32::DeleteFileA(kErrorLogFileName);
  return true;
}
