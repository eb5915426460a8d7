/*
 * Writes the log file and echoes the same text to the debugger. Creation leaves a file holding
 * just the byte-order mark; after that each LogLineWriter opens the file, collects UTF-16 units in
 * a chunk, converts them on Flush and closes the file when destroyed.
 */
#include "library/core/log/RzLog_Internal.h"

#include "library/core/text/RzChar.h"

namespace RuZiv::log_detail {
namespace {

constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }

win32::HANDLE OpenFile(const LogPath& path, win32::DWORD disposition) {
  if (g_WinApi.CreateFileA == nullptr) return win32::INVALID_HANDLE_VALUE;  // no file functions at all
  if (g_WinApi.wideApi != 0 && g_WinApi.CreateFileW != nullptr) {
    // Share mode 0 keeps others from opening the file while this handle is open.
    return g_WinApi.CreateFileW(path.wide, win32::GENERIC_WRITE, 0, nullptr, disposition,
                                win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  return g_WinApi.CreateFileA(path.narrow, win32::GENERIC_WRITE, 0, nullptr, disposition,
                              win32::FILE_ATTRIBUTE_NORMAL, nullptr);
}

void DeleteFile(const LogPath& path) {
  if (g_WinApi.wideApi != 0 && g_WinApi.DeleteFileW != nullptr) {
    g_WinApi.DeleteFileW(path.wide);
  } else if (g_WinApi.DeleteFileA != nullptr) {
    g_WinApi.DeleteFileA(path.narrow);
  }
}

void Write(win32::HANDLE file, const void* bytes, int count) {
  win32::DWORD written = 0;
  if (count > 0) g_WinApi.WriteFile(file, bytes, static_cast<win32::DWORD>(count), &written, nullptr);
}

}  // namespace

int LogFile_Create(const LogPath& path) {
  WinApi_EnsureBound();
  // CREATE_NEW fails on an existing file, so the old one has to go first.
  DeleteFile(path);
  const win32::HANDLE file = OpenFile(path, win32::CREATE_NEW);
  if (file == win32::INVALID_HANDLE_VALUE) return 0;
  Write(file, kByteOrderMark, sizeof kByteOrderMark);
  g_WinApi.CloseHandle(file);
  return 0;
}

LogLineWriter::LogLineWriter(const LogPath& path) {
  WinApi_EnsureBound();
  file_ = OpenFile(path, win32::OPEN_ALWAYS);
  // A newly opened handle starts at offset 0; without this seek each text would overwrite the
  // beginning of the file.
  if (IsOpen()) g_WinApi.SetFilePointer(file_, 0, nullptr, win32::FILE_END);
}

LogLineWriter::~LogLineWriter() {
  // The last partial chunk is still in memory, so it must be flushed before the handle closes.
  Flush();
  if (IsOpen()) g_WinApi.CloseHandle(file_);
}

void LogLineWriter::Put(char16_t unit) {
  // A surrogate pair never straddles two chunks.
  if (count_ == kChunkUnits || (count_ == kChunkUnits - 1 && IsHighSurrogate(unit))) Flush();
  chunk_[count_++] = unit;
  // Kept apart from the chunk, so it outlasts a Flush that empties it.
  last_ = unit;
}

void LogLineWriter::Put(const char16_t* text) {
  for (; *text != 0; ++text) Put(*text);
}

void LogLineWriter::Flush() {
  if (count_ == 0) return;
  chunk_[count_] = 0;  // a lone high surrogate at the end reads as the end
  if (IsOpen()) {
    // Three bytes per unit are enough: a surrogate pair takes four bytes for its two units.
    char utf8[kChunkUnits * 3 + 4];
    const int bytes =
        CharCode_ConvertString(chunk_, count_, kCodePageUtf16, utf8, sizeof utf8, kCodePageUtf8);
    // A conversion result of 0 becomes -1 here, which Write skips.
    Write(file_, utf8, bytes - 1);  // without the terminator
  }
  // Runs even when the file could not be opened.
  if (g_WinApi.OutputDebugStringA != nullptr) {
    char narrow[kChunkUnits * 4 + 4];
    if (CharCode_ConvertString(chunk_, count_, kCodePageUtf16, narrow, sizeof narrow, g_NarrowCodePage) > 0)
      g_WinApi.OutputDebugStringA(narrow);
  }
  count_ = 0;
}

}  // namespace RuZiv::log_detail
