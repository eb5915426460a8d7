#pragma once
// What the sound manager asks of the world outside it: the sound layer's
// handle operations and the outside MIDI player's. Every such call goes
// through g_SoundCalls, which holds the real ones; a test puts in its own to
// see exactly which calls a script of sound commands makes, in which order.

#include <cstdint>

struct SoundCalls {
  // The sound layer (handles are its sound handles; -1 or 0 as it says).
  std::int32_t (*LoadMemoryImage)(const void* image, std::int32_t size, std::int32_t bufferCount,
                                  std::int32_t shareHandle);
  std::int32_t (*SetLoadDataType)(std::int32_t type);
  std::int32_t (*SetLoadIgnoreLoopInfo)(std::int32_t flag);
  std::int32_t (*Play)(std::int32_t handle, std::int32_t playType, std::int32_t fromTop);
  std::int32_t (*Stop)(std::int32_t handle, std::int32_t finishPass);
  // 1 playing, 0 stopped, -1 no valid handle.
  std::int32_t (*IsPlaying)(std::int32_t handle);
  std::int32_t (*SetVolume)(std::int32_t volume, std::int32_t handle);
  // -1: the sound's own frequency.
  std::int32_t (*SetFrequency)(std::int32_t hertz, std::int32_t handle);
  std::int32_t (*GetFrequency)(std::int32_t handle);
  std::int32_t (*SetPositionMs)(std::int64_t milliseconds, std::int32_t handle);
  std::int32_t (*SetLoopPointMs)(std::int64_t milliseconds, std::int32_t handle);
  std::int32_t (*SetLoopPointSamples)(std::int64_t samples, std::int32_t handle);
  std::int32_t (*SetLoopJumpSamples)(std::int64_t samples, std::int32_t handle);
  std::int32_t (*Duplicate)(std::int32_t handle, std::int32_t bufferCount);
  // Deletes one handle of any type.
  std::int32_t (*Delete)(std::int32_t handle);
  std::int32_t (*DeleteAll)();

  // The outside MIDI player; each does nothing when the player is missing.
  void (*MidiPlay)(std::int32_t option, std::int32_t item, std::int32_t startMs, std::int32_t reserved,
                   std::int32_t keyShift);
  void (*MidiStop)(std::int32_t fadeMs);
  void (*MidiPause)();
  void (*MidiRestart)();
  void (*MidiSetMasterTempo)(float factor);
  void (*MidiSetMasterVolume)(std::int32_t volume);
  void (*MidiAddListFromMemory)(const void* image, std::int32_t size, std::int32_t option, std::int32_t item);
  void (*MidiDeleteListItem)(std::int32_t item);
};

// The real calls.
SoundCalls RealSoundCalls();

extern SoundCalls g_SoundCalls;
