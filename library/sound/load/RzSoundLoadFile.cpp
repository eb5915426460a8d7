// Loading a sound file by name: its loop text file, then decoded whole
// (a memory sound) or streamed from memory or from the file, now or as an
// asynchronous job.

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/numeric/RzBytes.h"
#include "library/core/system/RzSystem.h"
#include "library/core/text/RzChar.h"
#include "library/file/streams/RzPath.h"
#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/soft/RzSoftSound.h"
#include "library/sound/load/RzSoundLoadJob.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/stream/RzSoundStream.h"
#include "library/sound/system/RzSound.h"

namespace RuZiv {

namespace {

// Loads a sound by file name into a new handle. The entry points lead to
// Sound_LoadFileWithSettings, which makes the handle and the full path and then either queues a
// job or runs Sound_LoadFileBody at once. The body settles the loop range first, because a loop
// found beside the file can change the data type. It then takes one of three routes: effects
// through a soft sound, whole decoding from the file's image, or a stream. Sound output has to be
// started beforehand, otherwise the load gives -1.
constexpr int kFullPathBytes = 2048;
constexpr int kLocalNameUnits = 512;
constexpr int kNameSlackUnits = 16;

// Decoded whole from the file's image.
int LoadAsMemorySound(const SoundLoadSettings& settings, int asyncCall, ObjectHandle handle,
                      const char16_t* path, int bufferCount) {
  void* image = nullptr;
  std::int64_t size = 0;
  // The memory loader takes a 32-bit size, so a file of 2 GiB or more counts as a load error.
  if (Sound_ReadWholeFile(path, &image, &size, 1) != 0 || size > INT32_MAX) {
    Memory_Free(image);
    Log_Printf(u"Sound File Load Error : %s", path);
    return -1;
  }
  if (asyncCall != 0) Handle_BeginAsync(handle, -1);
  const int result = LoadSoundMemByMemImageBase(&settings, handle, image, static_cast<std::int32_t>(size),
                                                bufferCount, -1, asyncCall);
  if (asyncCall != 0) Handle_EndAsync(handle);
  Memory_Free(image);
  if (result != 0) {
    Log_Printf(u"Sound File Setup Error : %s", path);
    return -1;
  }
  return 0;
}

int LoadWithEffects(const SoundLoadSettings& settings, int asyncCall, ObjectHandle handle,
                    const char16_t* path, int bufferCount) {
  SoundLoadSettings global{};
  Sound_GetLoadSettings(&global);
  const ObjectHandle soft = SoftSound_Load(&global, path, nullptr, 0, 0);
  if (soft == -1) {
    Log_Printf(u"Sound File Load Error 2 : %s", path);
    return -1;
  }
  const int code = Sound_ApplyLoadTimeEffects(handle, &settings, soft, bufferCount, asyncCall);
  // Sound_ApplyLoadTimeEffects works on its own float copy, so the soft sound loaded here stays
  // this function's to delete.
  SoftSound_Delete(soft);
  if (code < 0) {
    Log_Printf(u"Sound File Setup Error %d : %s", -code, path);
    return -1;
  }
  return 0;
}

}  // namespace

int Sound_LoadFileBody(const SoundLoadSettings* settings, int asyncCall, ObjectHandle handle,
                       const char16_t* path, int bufferCount, ObjectHandle shareHandle) {
  if (Sound_Win_IsOutputStarted() == 0) return -1;
  // Lowered here because LoadSoundMemByMemImageBase rejects a count above the maximum.
  if (bufferCount > kSoundMaximumBuffers) bufferCount = kSoundMaximumBuffers;
  SoundLoadSettings local = *settings;
  // A range already in the settings wins over the text file, and ignoreLoopInfo keeps the file
  // from being looked for.
  if (!SoundLoadSettings_HasLoopRange(local) && local.ignoreLoopInfo == 0) {
    char16_t loopName[kLoopTextNameBytes / 2] = {};
    Sound_MakeLoopTextName(loopName, path);
    std::int64_t start = 0;
    std::int64_t end = 0;
    if (Sound_ReadLoopTextFile(loopName, &start, &end) == 0) {
      local.loopStartSamples = static_cast<std::int32_t>(start);
      local.loopEndSamples = static_cast<std::int32_t>(end);
      // A looped sound is streamed, so the memory type gives way once the text file yields a
      // range.
      if (local.dataType == kSoundDataMemory) local.dataType = kSoundDataStreamMemory;
    }
  }
  if (local.pitchChange != 0 || local.timeStretch != 0) {
    if (LoadWithEffects(local, asyncCall, handle, path, bufferCount) != 0) return -1;
  } else if (local.dataType == kSoundDataMemory || local.dataType == kSoundDataMemoryAlias) {
    // Returns directly, since LoadSoundMemByMemImageBase applies the loop range itself.
    return LoadAsMemorySound(local, asyncCall, handle, path, bufferCount);
  } else {
    if (Sound_AddStreamFile(&local, path, 0, handle, local.dataType, shareHandle, asyncCall) != 0) return -1;
    if (Sound_PrepareStream(handle, asyncCall) != 0) return -1;
  }
  return Sound_ApplyLoopRange(&local, handle, asyncCall);
}

// The handle exists before the load starts, so a later failure has to remove it: Handle_Delete
// when queueing fails, Handle_EndCallCount after a load run here, and RunJob after a queued one. A
// queued load returns its handle before the outcome is known.
ObjectHandle Sound_LoadFileWithSettings(const SoundLoadSettings* settings, const char16_t* path,
                                        int bufferCount, ObjectHandle shareHandle, int async, int asyncCall) {
  if (Sound_Win_IsOutputStarted() == 0) return -1;
  const ObjectHandle handle = Sound_CreateHandle(asyncCall, settings->create3D, settings->keepOnDeleteAll);
  if (handle == -1) return -1;
  char16_t fullPath[kFullPathBytes / 2] = {};
  // A queued job runs later, when the current directory may be another one, so the name is made
  // full now.
  Path_MakeFull(path, fullPath, sizeof(fullPath), nullptr);
  // A call that is itself asynchronous runs the load in place instead of queueing a second job.
  if (async != 0 && asyncCall == 0) {
    const SoundLoadJob job{*settings, 1, handle, nullptr, 0, bufferCount, shareHandle, fullPath};
    if (SoundLoadJob_Queue(job) != 0) {
      Handle_Delete(handle);
      return -1;
    }
    return handle;
  }
  const int result = Sound_LoadFileBody(settings, asyncCall, handle, fullPath, bufferCount, shareHandle);
  Handle_EndCallCount(handle, asyncCall, result != 0);
  return result != 0 ? -1 : handle;
}

ObjectHandle Sound_LoadFileWide(const char16_t* path) {
  // A copy: the global settings stay as they are.
  SoundLoadSettings settings{};
  Sound_GetLoadSettings(&settings);
  const int length = WideLength(path);
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  // Only the last three characters count, in either case: "A.WAV" is streamed from the file,
  // "a.ogg" from memory. The length test keeps a shorter name from being read before its start.
  const bool wave = length >= 3 && lower(path[length - 3]) == u'w' && lower(path[length - 2]) == u'a' &&
                    lower(path[length - 1]) == u'v';
  settings.dataType = wave ? kSoundDataStreamFile : kSoundDataStreamMemory;
  return Sound_LoadFileWithSettings(&settings, path, 1, -1, Library_IsAsyncLoading(), 0);
}

ObjectHandle Sound_LoadFile(const char* path) {
  int length = 0;
  while (path[length] != 0) ++length;
  char16_t local[kLocalNameUnits] = {};
  char16_t* wide = local;
  int bytes = sizeof(local);
  // A name of 496 bytes plus the slack just fits the 512 local units; 497 bytes need 513 units, so
  // 1026 bytes come from the heap.
  if (length + kNameSlackUnits > kLocalNameUnits) {
    bytes = 2 * (length + kNameSlackUnits);
    wide = static_cast<char16_t*>(Memory_Alloc(static_cast<std::size_t>(bytes), __FILE__, __LINE__));
    if (wide == nullptr) return -1;
  }
  CharCode_ConvertString(path, -1, g_NarrowCodePage, wide, bytes, g_WideCodePage);
  const ObjectHandle handle = Sound_LoadFileWide(wide);
  // Only a long name has a heap buffer to free; otherwise `wide` is the local array.
  if (wide != local) Memory_Free(wide);
  return handle;
}

}  // namespace RuZiv
