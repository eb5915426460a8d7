#include "library/file/files/RzFileSystem.h"

#include <atomic>
#include <mutex>

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/file/files/RzFile.h"
#include "library/file/files/RzFileWin.h"
#include "library/file/streams/RzStream.h"

namespace RuZiv {
namespace {

std::atomic<int> g_FileSystemStarted{0};
// Loader threads may open files while the main thread starts the system.
std::mutex g_StartLock;

}  // namespace

int FileSystem_Start() {
  std::lock_guard<std::mutex> guard(g_StartLock);
  if (g_FileSystemStarted.load() != 0) return -1;
  Log_Printf(u"ファイルアクセス処理の初期化...");
  HandleType_Register(kHandleType_File, static_cast<int>(sizeof(FileHandleEntry)), 0x8000, nullptr,
                      File_OnDelete, u"File");
  Stream_FillFuncs();
  Log_Printf(u"成功\n");
  g_FileSystemStarted.store(1);
  return 0;
}

int FileSystem_End() {
  std::lock_guard<std::mutex> guard(g_StartLock);
  if (g_FileSystemStarted.load() == 0) return -1;
  HandleType_Unregister(kHandleType_File);
  // The read-ahead thread would otherwise linger a moment after the last
  // file left it and outlive the layer; a file opened later starts it again.
  FileWin_ReadAheadStop();
  g_FileSystemStarted.store(0);
  return 0;
}

void FileSystem_EnsureStarted() {
  if (g_FileSystemStarted.load() == 0) FileSystem_Start();
}

int FileSystem_IsStarted() { return g_FileSystemStarted.load(); }

}  // namespace RuZiv
