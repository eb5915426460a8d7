#pragma once
// The bridge to the outside MIDI player library, "GuruGuruSMF4.dll", loaded
// by name from the program's folder when the game data asks for MIDI. Every
// call of the game to the player goes through the one `MidiBridge`: each
// wrapper forwards its arguments unchanged to the library's entry point of
// the same name and, when the library or that entry point is missing, does
// nothing and answers a fixed value, so that no caller tests for the library.

#include <array>
#include <cstdint>

// The player's status record, 20 bytes: the third 32-bit word is the play
// position in milliseconds.
struct MidiPlayerStatus {
  std::array<std::int32_t, 5> fields{};
};
static_assert(sizeof(MidiPlayerStatus) == 20);

// A list item's file information, 36 bytes: the second 32-bit word is the
// item's total length in milliseconds.
struct MidiSmfInformation {
  std::array<std::int32_t, 9> fields{};
};
static_assert(sizeof(MidiSmfInformation) == 36);

// What a wrapper answers when its entry point is missing.
inline constexpr std::int32_t kMidiEntryMissing = 15;

class MidiBridge {
 public:
  // Closes the device.
  ~MidiBridge();

  // Opens the player's output; later calls need no other set-up.
  std::int32_t MidiOpenDevice(std::int32_t device, std::int32_t window);
  void MidiCloseDevice();
  std::int32_t MidiAddDlsW(const char16_t* path);
  std::int32_t MidiAddDlsA(const char* path);
  // Starts list item `item` at `startMs` transposed by `keyShift` semitones
  // (-24..24), replacing whatever plays. The game passes option 1 and 0 for
  // `reserved`.
  std::int32_t MidiPlay(std::int32_t option, std::int32_t item, std::int32_t startMs, std::int32_t reserved,
                        std::int32_t keyShift);
  // The game passes 0: stop at once.
  void MidiStop(std::int32_t reserved);
  void MidiPause();
  void MidiRestart();
  // 1.0 plays at the file's own tempo.
  void MidiSetMasterTempo(float tempo);
  // -127 silent .. 0 full.
  void MidiSetMasterVolume(std::int32_t volume);
  void MidiSetMasterPitch(std::int32_t pitch);
  // Fills the record; without the player it is left as it is.
  void MidiGetPlayerStatus(MidiPlayerStatus& status);
  std::int32_t MidiAddListFromFileW(const char16_t* path, std::int32_t option, std::int32_t item);
  std::int32_t MidiAddListFromFileA(const char* path, std::int32_t option, std::int32_t item);
  // The player keeps its own copy of the file image under `item`.
  std::int32_t MidiAddListFromMemory(const void* image, std::int32_t size, std::int32_t option,
                                     std::int32_t item);
  void MidiDeleteListItem(std::int32_t item);
  void MidiClearList();
  std::int32_t MidiEnumList();
  // Fills the record of list item `item`; without the player it is left as
  // it is and the answer is kMidiEntryMissing.
  std::int32_t MidiGetSmfInformation(MidiSmfInformation& information, std::int32_t item);
};

// The one bridge, made on first use.
MidiBridge* GetMidiBridge();
// Deletes the bridge (closing the device) and frees the library.
void ReleaseMidiBridge();

// Loads the player library from the program's folder and binds its entry
// points: 0 when it is loaded (now or before), 1 when it is missing.
std::int32_t LoadMidiPlayerLibrary();
