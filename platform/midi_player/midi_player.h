#pragma once
// The outside MIDI player library, "GuruGuruSMF4.dll": its entry points
// under their own names, as the module stand-in exports them, played on the
// FluidSynth synthesiser of synth_player.h. The library loads only where a
// soundfont is found (ProcessAttach); elsewhere it is missing, as the file
// would be.
//
// List items are MIDI files handed over by number; option 1 of
// GGS4AddListFromFile*/GGS4AddListFromMemory is the only list option, and
// option 1 of GGS4Play loops the file (0 plays it once). The device number
// and window of GGS4OpenDevice choose nothing: there is one output.

#include <cstdint>

namespace midi_player {

// Answers of the entry points.
inline constexpr std::int32_t kOk = 0;
// The device is not open (GGS4Play) or the library not loaded.
inline constexpr std::int32_t kNotReady = 1;
inline constexpr std::int32_t kBadArgument = 2;
inline constexpr std::int32_t kNoSuchItem = 3;
// Not a MIDI file the synthesiser can play, or a file that cannot be read.
inline constexpr std::int32_t kBadFile = 4;
inline constexpr std::int32_t kUnsupported = 5;

// The status record: five 32-bit words (state 0 stopped, 1 playing, 2
// paused; the item; the play position in milliseconds; the play position
// in ticks; 0).
inline constexpr std::int32_t kStatusRecordSize = 20;
// The file-information record: nine 32-bit words (the length in ticks; the
// length in milliseconds; the ticks per quarter note, 0 for SMPTE timing;
// the tracks; the format; four 0).
inline constexpr std::int32_t kInformationRecordSize = 36;

std::int32_t GGS4OpenDevice(std::int32_t device, std::int32_t window);
void GGS4CloseDevice();
// Other instrument sets are not taken: the soundfont is the only one.
std::int32_t GGS4AddDlsW(const char16_t* path);
std::int32_t GGS4AddDlsA(const char* path);
// `reserved` must be 0; `keyShift` is clamped to -24..24.
std::int32_t GGS4Play(std::int32_t option, std::int32_t item, std::int32_t startMs, std::int32_t reserved,
                      std::int32_t keyShift);
// Stops at once (the argument is not used).
void GGS4Stop(std::int32_t reserved);
void GGS4Pause();
void GGS4Restart();
void GGS4SetMasterTempo(float tempo);
void GGS4SetMasterVolume(std::int32_t volume);
// Kept; nothing is transposed by it.
void GGS4SetMasterPitch(std::int32_t pitch);
// Writes the status record when `size` holds it; otherwise nothing.
void GGS4GetPlayerStatus(void* record, std::int32_t size);
// Windows paths (UTF-16, or CP932 for the A form).
std::int32_t GGS4AddListFromFileW(const char16_t* path, std::int32_t option, std::int32_t item);
std::int32_t GGS4AddListFromFileA(const char* path, std::int32_t option, std::int32_t item);
std::int32_t GGS4AddListFromMemory(const void* image, std::int32_t size, std::int32_t option,
                                   std::int32_t item);
void GGS4DeleteListItem(std::int32_t item);
void GGS4ClearList();
// The number of items in the list.
std::int32_t GGS4EnumList();
// Writes the information record of `item` when `size` holds it:
// kBadArgument (nothing written) when it does not.
std::int32_t GGS4GetSmfInformation(void* record, std::int32_t size, std::int32_t item);

// Run by the module loader when the library is first loaded: false (the
// load fails) when no synthesiser with a soundfont can be made. Detach
// frees it when the last reference goes.
bool ProcessAttach();
void ProcessDetach();

}  // namespace midi_player
