#pragma once
// Soft-sound creations and loads queued as asynchronous jobs.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/sound/load/RzSoundLoadSettings.h"

namespace RuZiv {

struct SoftSoundCreateJob {
  ObjectHandle handle;
  std::int32_t kind;
  std::int32_t channels;
  std::int32_t bits;
  std::int32_t rate;
  std::int64_t sampleCount;
  std::int32_t isFloat;
  ObjectHandle likeHandle;
};

struct SoftSoundLoadJob {
  ObjectHandle handle;
  SoundLoadSettings settings;
  // The full path, or null for a memory image (which must stay valid until
  // the job has run).
  const char16_t* path;
  const void* image;
  std::int64_t size;
};

// A fresh handle of the "SoftSound" type (after waiting while the window
// is inactive), or -1.
ObjectHandle SoftSound_NewHandle();
int SoftSound_SetupData(std::int32_t kind, std::int32_t channels, std::int32_t bits, std::int32_t rate,
                        std::int64_t sampleCount, std::int32_t isFloat, ObjectHandle handle,
                        ObjectHandle likeHandle);

// 0, or -1 when the job cannot be queued (the handle is left as it was).
int SoftSoundJob_QueueCreate(const SoftSoundCreateJob& job);
int SoftSoundJob_QueueLoad(const SoftSoundLoadJob& job);

}  // namespace RuZiv
