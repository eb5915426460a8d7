/*
 * Keeps a list of temporary files being written, found by their handles, from creation to the
 * final move or removal. Beginning adds an entry, a failed write marks it, and finishing takes it
 * out, closes the file and settles which file stays. One lock guards the list; it is not held
 * while files are closed, moved or deleted.
 */
#include "library/file/files/RzFileReplace.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiWrappers.h"
#include "library/file/files/RzFileWin.h"
#include "library/file/streams/RzPath.h"
#include "platform/win32/files/files.h"

namespace RuZiv {
namespace {

constexpr int kNameAttempts = 64;

struct PendingReplacement {
  win32::HANDLE file;
  std::u16string temporary;
  std::u16string target;
  bool failed;
};

struct PendingList {
  std::mutex lock;
  std::vector<PendingReplacement> entries;
};

PendingList& Pending() {
  static PendingList list;
  return list;
}

// "<target>.<8 hex digits>.tmp": beside the target, and telling whose it was
// should a crash leave it behind.
std::u16string TemporaryNameFor(const std::u16string& target) {
  static std::atomic<unsigned> counter{0};  // a name taken already is passed over
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08X", counter++);
  std::u16string name = target + u'.';
  for (const char* c = digits; *c != 0; ++c) name += static_cast<char16_t>(*c);
  return name + u".tmp";
}

std::u16string FullPathOf(const char16_t* path) {
  const std::size_t length = std::char_traits<char16_t>::length(path);
  std::u16string full(length + kFileWinPathUnits + 2, u'\0');
  Path_MakeFull(path, full.data(), static_cast<int>(full.size() * sizeof(char16_t)), nullptr);
  // Cut at the terminator: a suffix appended to the padded string would otherwise land behind its
  // zeros.
  full.resize(std::char_traits<char16_t>::length(full.c_str()));
  return full;
}

}  // namespace

win32::HANDLE FileReplace_Begin(const char16_t* path) {
  WinApi_EnsureBound();
  if (path == nullptr || *path == 0) return nullptr;
  const std::u16string target = FullPathOf(path);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::u16string temporary = TemporaryNameFor(target);
    // CREATE_NEW refuses an existing name, so a file left by an earlier run is not overwritten. If
    // "a.png.00000000.tmp" exists, the next attempt tries "a.png.00000001.tmp".
    win32::HANDLE file = WinApi_CreateFile(temporary.c_str(), win32::GENERIC_WRITE, 0, nullptr,
                                           win32::CREATE_NEW, win32::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != win32::INVALID_HANDLE_VALUE) {
      PendingList& pending = Pending();
      std::lock_guard<std::mutex> guard(pending.lock);
      pending.entries.push_back(PendingReplacement{file, std::move(temporary), target, false});
      return file;
    }
    // Only a taken name is worth another number; a missing folder, say, would fail the same way
    // each time.
    if (g_WinApi.GetLastError() != win32::ERROR_FILE_EXISTS) break;
  }
  Log_Add(u"書き込み用ファイルの作成に失敗しました\n");
  return nullptr;
}

void FileReplace_MarkFailed(win32::HANDLE file) {
  PendingList& pending = Pending();
  std::lock_guard<std::mutex> guard(pending.lock);
  for (PendingReplacement& entry : pending.entries) {
    if (entry.file == file) entry.failed = true;
  }
}

int FileReplace_Finish(win32::HANDLE file) {
  PendingReplacement replacement{};
  bool found = false;
  {
    PendingList& pending = Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    for (auto it = pending.entries.begin(); it != pending.entries.end(); ++it) {
      if (it->file == file) {
        replacement = std::move(*it);
        // The entry goes before the handle is closed: the system may give the same handle value to
        // a new file at once, which would then match the old entry.
        pending.entries.erase(it);
        found = true;
        break;
      }
    }
  }
  // Closed before the move, since the file was opened without sharing and could not be renamed or
  // deleted while open.
  const bool closed = g_WinApi.CloseHandle(file) != win32::FALSE;
  // A handle without an entry is an ordinary file and is just closed.
  if (!found) return closed ? 0 : -1;
  // A failed close counts like a failed write, as the data may be incomplete.
  if (closed && !replacement.failed &&
      WinApi_MoveFileEx(replacement.temporary.c_str(), replacement.target.c_str(),
                        win32::MOVEFILE_REPLACE_EXISTING)) {
    return 0;
  }
  WinApi_DeleteFile(replacement.temporary.c_str());
  Log_Add(u"ファイルの書き込みに失敗したため元のファイルを残しました\n");
  return -1;
}

}  // namespace RuZiv
