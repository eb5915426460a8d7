#include "library/core/threads/RzThread.h"
#include "library/file/archive/RzArchive_Access.h"

// The archive lock: opens and closes come from loader threads, searches,
// preloads and settings from the main thread, and all of them share the
// archive table, the readers' current directories and the last archive
// found. The lock lives to the end of the process, so a loader thread still
// opening a file when the layer ends never meets a deleted lock.
namespace RuZiv {
namespace {

// Made ready with the static that holds it, which the language makes once
// for all threads: every entry after the first then only takes the lock.
SysLock& Lock() {
  static SysLock* lock = [] {
    auto* made = new SysLock{};
    SysLock_Init(made);
    return made;
  }();
  return *lock;
}

}  // namespace

ArchiveLock::ArchiveLock(const char* file, int line) { SysLock_Enter(&Lock(), file, line); }

ArchiveLock::~ArchiveLock() { SysLock_Leave(&Lock()); }

}  // namespace RuZiv
