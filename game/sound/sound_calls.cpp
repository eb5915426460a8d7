/*
 * Fills a SoundCalls table with thin forwarding functions, so that a command passes through a
 * function pointer into either the sound library or the MIDI bridge. The sound wrappers hand the
 * library's result back unchanged, while the MIDI ones return nothing. No wrapper checks or
 * converts an argument, so ranges and the meaning of handles are the library's. The wrappers have
 * internal linkage and are reached from outside through the table that RealSoundCalls returns.
 */
#include "game/sound/sound_calls.h"

#include "game/sound/midi_bridge.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/load/RzSoundLoadSettings.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/system/RzSound.h"

namespace {

std::int32_t LoadMemoryImage(const void* image, std::int32_t size, std::int32_t bufferCount,
                             std::int32_t share) {
  return RuZiv::Sound_LoadMemoryImage(image, size, bufferCount, share);
}
std::int32_t SetLoadDataType(std::int32_t type) { return RuZiv::Sound_SetLoadDataType(type); }
std::int32_t SetLoadIgnoreLoopInfo(std::int32_t flag) { return RuZiv::Sound_SetLoadIgnoreLoopInfo(flag); }
std::int32_t Play(std::int32_t handle, std::int32_t playType, std::int32_t fromTop) {
  return RuZiv::Sound_Play(handle, playType, fromTop);
}
std::int32_t Stop(std::int32_t handle, std::int32_t finishPass) {
  return RuZiv::Sound_Stop(handle, finishPass);
}
std::int32_t IsPlaying(std::int32_t handle) { return RuZiv::Sound_IsPlaying(handle); }
// The value comes first and the handle second here and in the sound setters below, the reverse of
// Stop and Duplicate. Both are integers, so swapped arguments would compile without complaint.
std::int32_t SetVolume(std::int32_t volume, std::int32_t handle) {
  return RuZiv::Sound_SetVolume(volume, handle);
}
std::int32_t SetFrequency(std::int32_t hertz, std::int32_t handle) {
  return RuZiv::Sound_SetFrequency(hertz, handle);
}
std::int32_t GetFrequency(std::int32_t handle) { return RuZiv::Sound_GetFrequency(handle); }
std::int32_t SetPositionMs(std::int64_t ms, std::int32_t handle) {
  return RuZiv::Sound_SetPositionMs(ms, handle);
}
std::int32_t SetLoopPointMs(std::int64_t ms, std::int32_t handle) {
  return RuZiv::Sound_SetLoopPointMs(ms, handle);
}
std::int32_t SetLoopPointSamples(std::int64_t samples, std::int32_t handle) {
  return RuZiv::Sound_SetLoopPointSamples(samples, handle);
}
std::int32_t SetLoopJumpSamples(std::int64_t samples, std::int32_t handle) {
  return RuZiv::Sound_SetLoopJumpSamples(samples, handle);
}
std::int32_t Duplicate(std::int32_t handle, std::int32_t bufferCount) {
  return RuZiv::Sound_Duplicate(handle, bufferCount);
}
// The library frees a sound handle through the same call as a graphics handle.
std::int32_t Delete(std::int32_t handle) { return RuZiv::Graphics_Graph_Delete(handle); }
std::int32_t DeleteAll() { return RuZiv::Sound_DeleteAll(); }

// The bridge is asked for at each call rather than stored, so building the table at start-up does
// not touch the MIDI player.
void MidiPlay(std::int32_t option, std::int32_t item, std::int32_t startMs, std::int32_t reserved,
              std::int32_t keyShift) {
  GetMidiBridge()->MidiPlay(option, item, startMs, reserved, keyShift);
}
void MidiStop(std::int32_t fadeMs) { GetMidiBridge()->MidiStop(fadeMs); }
void MidiPause() { GetMidiBridge()->MidiPause(); }
void MidiRestart() { GetMidiBridge()->MidiRestart(); }
void MidiSetMasterTempo(float factor) { GetMidiBridge()->MidiSetMasterTempo(factor); }
void MidiSetMasterVolume(std::int32_t volume) { GetMidiBridge()->MidiSetMasterVolume(volume); }
void MidiAddListFromMemory(const void* image, std::int32_t size, std::int32_t option, std::int32_t item) {
  GetMidiBridge()->MidiAddListFromMemory(image, size, option, item);
}
void MidiDeleteListItem(std::int32_t item) { GetMidiBridge()->MidiDeleteListItem(item); }

}  // namespace

SoundCalls RealSoundCalls() {
  // The initialisers are matched to the members by position, so this list has to keep the order of
  // the declarations in SoundCalls. Stop, SetVolume, SetFrequency and Duplicate share one
  // signature, and a swap among them would compile yet send commands to the wrong function.
  return SoundCalls{LoadMemoryImage,
                    SetLoadDataType,
                    SetLoadIgnoreLoopInfo,
                    Play,
                    Stop,
                    IsPlaying,
                    SetVolume,
                    SetFrequency,
                    GetFrequency,
                    SetPositionMs,
                    SetLoopPointMs,
                    SetLoopPointSamples,
                    SetLoopJumpSamples,
                    Duplicate,
                    Delete,
                    DeleteAll,
                    MidiPlay,
                    MidiStop,
                    MidiPause,
                    MidiRestart,
                    MidiSetMasterTempo,
                    MidiSetMasterVolume,
                    MidiAddListFromMemory,
                    MidiDeleteListItem};
}
