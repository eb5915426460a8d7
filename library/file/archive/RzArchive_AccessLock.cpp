#include <mutex>

#include "library/core/threads/RzThread.h"
#include "library/file/archive/RzArchive_Access.h"

// The archive lock: opens and closes come from loader threads, searches,
// preloads and settings from the main thread, and all of them share the
// archive table, the readers' current directories and the last archive
// found. The lock lives to the end of the process, so a loader thread still
// opening a file when the layer ends never meets a deleted lock.
namespace RuZiv {
namespace {

struct ArchiveLockState {
  SysLock lock;
  std::once_flag created;
};

ArchiveLockState& State() {
  static ArchiveLockState* state = new ArchiveLockState;
  return *state;
}

}  // namespace

ArchiveLock::ArchiveLock(const char* file, int line) {
  ArchiveLockState& state = State();
  std::call_once(state.created, [&state] { SysLock_Init(&state.lock); });
  SysLock_Enter(&state.lock, file, line);
}

ArchiveLock::~ArchiveLock() { SysLock_Leave(&State().lock); }

}  // namespace RuZiv
