#pragma once
// Loading sounds: a sound file, or a file image in memory, becomes a
// "Sound" handle, either a memory sound (all PCM in its buffers) or a
// stream sound; the loop range comes from the settings, a loop text file
// beside the sound file or the data's own tags. A load can run as an
// asynchronous job.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/file/streams/RzStream.h"
#include "library/sound/buffers/RzSoundBuffer.h"
#include "library/sound/load/RzSoundLoadSettings.h"

namespace RuZiv {

inline constexpr int kSoundMaximumBuffers = 10;
// A memory sound longer than this many seconds is streamed instead.
inline constexpr std::int64_t kSoundMemoryMaximumSeconds = 180;
inline constexpr int kLoopTextNameBytes = 3072;

// The game's loader: the global settings, asynchronous when the library
// says so. A new handle or -1.
ObjectHandle Sound_LoadMemoryImage(const void* image, std::int32_t size, int bufferCount,
                                   ObjectHandle shareHandle);
// With `create`: a new handle or -1; without: fills `handle`, 0 or -1. The
// image must stay valid until an asynchronous load has run.
int Sound_LoadMemoryImageWithSettings(const SoundLoadSettings* settings, int create, ObjectHandle handle,
                                      const void* image, std::int32_t size, int bufferCount,
                                      ObjectHandle shareHandle, int async, int asyncCall);
ObjectHandle Sound_LoadFileWithSettings(const SoundLoadSettings* settings, const char16_t* path,
                                        int bufferCount, ObjectHandle shareHandle, int async, int asyncCall);
// Streams from the file for a name ending in "wav", from memory otherwise.
ObjectHandle Sound_LoadFileWide(const char16_t* path);
// The name in the narrow code page.
ObjectHandle Sound_LoadFile(const char* path);

int LoadSoundMemByMemImageBase(const SoundLoadSettings* settings, ObjectHandle handle, const void* image,
                               std::int32_t size, int bufferCount, ObjectHandle shareHandle, int asyncCall);
int Sound_LoadFileBody(const SoundLoadSettings* settings, int asyncCall, ObjectHandle handle,
                       const char16_t* path, int bufferCount, ObjectHandle shareHandle);
// 0, or a negative step code -1 to -7.
int Sound_ApplyLoadTimeEffects(ObjectHandle handle, const SoundLoadSettings* settings, ObjectHandle softSound,
                               int bufferCount, int asyncCall);
// Applies the loop range of the settings to a loaded sound. 0.
int Sound_ApplyLoopRange(const SoundLoadSettings* settings, ObjectHandle handle, int asyncCall);

// The name without its extension plus "_loop.txt", in a buffer of
// kLoopTextNameBytes bytes. 0.
int Sound_MakeLoopTextName(char16_t* buffer, const char16_t* path);
// LOOPSTART and LOOPEND or LOOPLENGTH of a loop text file, as frames. 0, or
// -1 (silently) when there is no usable range.
int Sound_ReadLoopTextFile(const char16_t* path, std::int64_t* start, std::int64_t* end);
// The range in a loop text file's bytes.
int Sound_ParseLoopText(const void* bytes, std::int64_t size, std::int64_t* start, std::int64_t* end);

// The whole file through the file access table (archives included), in
// memory from Memory_Alloc. 0/-1.
int Sound_ReadWholeFile(const char16_t* path, void** image, std::int64_t* size, int logOpenFailure);
int Sound_ReadWholeStream(const StreamFuncs* funcs, void* stream, void** image, std::int64_t* size);
// A RIFF WAVE image of the format (formatSize bytes of it: 16 or 18) and
// the PCM. 0/-1.
int Sound_BuildWaveImage(void** image, std::int64_t* size, const SoundWaveFormat* format, int formatSize,
                         const void* pcm, std::int64_t pcmSize);

}  // namespace RuZiv
