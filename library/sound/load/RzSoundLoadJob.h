#pragma once
// Internal to the loaders: a load queued as an asynchronous job, and its
// body on the loader thread.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/sound/load/RzSoundLoadSettings.h"

namespace RuZiv {

struct SoundLoadJob {
  SoundLoadSettings settings;
  std::int32_t create;
  ObjectHandle handle;
  // A memory image (the caller keeps it valid until the job has run), or
  // null for a file load by `path`.
  const void* image;
  std::int32_t size;
  std::int32_t bufferCount;
  ObjectHandle shareHandle;
  const char16_t* path;
};

// Counts the job on the handle and queues it. 0, or -1 (nothing queued).
int SoundLoadJob_Queue(const SoundLoadJob& job);

}  // namespace RuZiv
