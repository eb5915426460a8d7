#pragma once
// The log file itself: its path and the writing of one composed line.
// Internal to RzLog*.cpp.

#include <string>

#include "library/core/winapi/RzWinApi.h"

namespace RuZiv::log_detail {

inline constexpr int kPathUnits = 1600;

// The file's path in UTF-16, and in the narrow code page for the A
// functions, converted once when the log is opened.
struct LogPath {
  char16_t wide[kPathUnits];
  char narrow[kPathUnits * 3];
};

// Deletes the file and makes it anew with the byte-order mark. Always 0:
// when the file could not be made, the appends make it, without the mark.
int LogFile_Create(const LogPath& path);

void LogFile_Delete(const LogPath& path);
// The file's bytes; empty when it cannot be read.
std::string LogFile_ReadAll(const LogPath& path);
// The text of the file's bytes: without the byte-order mark and the time
// stamps that begin lines, CR LF as LF, in UTF-16.
std::u16string LogFile_TextOf(const std::string& bytes);

// Appends one composed line: the units put go to the file as UTF-8 and to
// the debugger. Works through a small buffer, without allocating memory.
class LogLineWriter {
 public:
  explicit LogLineWriter(const LogPath& path);
  ~LogLineWriter();
  LogLineWriter(const LogLineWriter&) = delete;
  LogLineWriter& operator=(const LogLineWriter&) = delete;

  bool IsOpen() const { return file_ != win32::INVALID_HANDLE_VALUE; }
  void Put(char16_t unit);
  void Put(const char16_t* text);
  // The last unit put, 0 before the first.
  char16_t Last() const { return last_; }

 private:
  static constexpr int kChunkUnits = 512;
  void Flush();

  win32::HANDLE file_;
  char16_t chunk_[kChunkUnits + 1];
  int count_ = 0;
  char16_t last_ = 0;
};

}  // namespace RuZiv::log_detail
