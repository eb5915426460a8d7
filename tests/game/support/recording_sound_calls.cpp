/*
 * Swaps the game's table of sound functions for free functions that write each command as a line
 * of text and carry nothing out. Those functions find the live RecordingSoundCalls through a
 * file-wide pointer, which its constructor sets and its destructor clears. The constructor also
 * saves the game's globals and puts a small, known game in their place, and the destructor puts
 * them back. Tests fill in sound entries after construction, drive the sound manager, and compare
 * the lines taken from the recorder.
 */
#include "tests/game/support/recording_sound_calls.h"

#include <cassert>
#include <utility>

#include "game/shell/files/game_ini.h"
#include "game/shell/state/startup_globals.h"
#include "game/sound/sound_manager.h"

namespace game_test_support {

namespace {

// Set only while a recorder lives. The destructor sets it to null rather than to an earlier
// recorder, so two must not be alive at once.
RecordingSoundCalls* g_Active = nullptr;

// Name and values are parted by single spaces, as the tests compare whole lines: "Volume" with
// {250, 101} gives "Volume 250 101".
std::string Joined(const char* name, std::initializer_list<std::int64_t> values) {
  std::string text = name;
  for (std::int64_t value : values) text += " " + std::to_string(value);
  return text;
}

void Note(const char* name, std::initializer_list<std::int64_t> values) {
  RecordingSoundCalls::Active().Note(Joined(name, values));
}

// The size goes to `loadedSizes` instead of the line, and the bytes are not read. With `failLoads`
// set the result is -1, the line is still written, and no handle number is used up.
std::int32_t LoadMemoryImage(const void*, std::int32_t size, std::int32_t bufferCount, std::int32_t share) {
  RecordingSoundCalls& active = RecordingSoundCalls::Active();
  active.loadedSizes.push_back(size);
  const std::int32_t handle = active.failLoads ? -1 : active.NewHandle();
  Note("Load", {bufferCount, share, handle});
  return handle;
}
std::int32_t SetLoadDataType(std::int32_t type) {
  Note("LoadDataType", {type});
  return 0;
}
std::int32_t SetLoadIgnoreLoopInfo(std::int32_t flag) {
  Note("LoadIgnoreLoop", {flag});
  return 0;
}
// Only records: the handle's playing state stays as it was, so a started sound still reads as 0
// from IsPlaying.
std::int32_t Play(std::int32_t handle, std::int32_t type, std::int32_t fromTop) {
  Note("Play", {handle, type, fromTop});
  return 0;
}
std::int32_t Stop(std::int32_t handle, std::int32_t finish) {
  Note("Stop", {handle, finish});
  return 0;
}
// Queries such as this one and GetFrequency leave no line, so the expected traces hold commands
// only.
std::int32_t IsPlaying(std::int32_t handle) { return RecordingSoundCalls::Active().IsPlaying(handle); }
std::int32_t SetVolume(std::int32_t volume, std::int32_t handle) {
  Note("Volume", {volume, handle});
  return 0;
}
std::int32_t SetFrequency(std::int32_t hertz, std::int32_t handle) {
  Note("Frequency", {hertz, handle});
  return 0;
}
std::int32_t GetFrequency(std::int32_t) { return RecordingSoundCalls::Active().frequency; }
std::int32_t SetPositionMs(std::int64_t ms, std::int32_t handle) {
  Note("PositionMs", {ms, handle});
  return 0;
}
std::int32_t SetLoopPointMs(std::int64_t ms, std::int32_t handle) {
  Note("LoopPointMs", {ms, handle});
  return 0;
}
std::int32_t SetLoopPointSamples(std::int64_t samples, std::int32_t handle) {
  Note("LoopPointSamples", {samples, handle});
  return 0;
}
std::int32_t SetLoopJumpSamples(std::int64_t samples, std::int32_t handle) {
  Note("LoopJumpSamples", {samples, handle});
  return 0;
}
// A source handle of 0 or below yields -1. Copies draw from the same number sequence as loads: a
// copy made right after load 101 is 102.
std::int32_t Duplicate(std::int32_t handle, std::int32_t count) {
  const std::int32_t copy = handle > 0 ? RecordingSoundCalls::Active().NewHandle() : -1;
  Note("Duplicate", {handle, count, copy});
  return copy;
}
std::int32_t Delete(std::int32_t handle) {
  Note("Delete", {handle});
  return 0;
}
std::int32_t DeleteAll() {
  Note("DeleteAll", {});
  return 0;
}
void MidiPlay(std::int32_t option, std::int32_t item, std::int32_t start, std::int32_t reserved,
              std::int32_t key) {
  Note("MidiPlay", {option, item, start, reserved, key});
}
void MidiStop(std::int32_t reserved) { Note("MidiStop", {reserved}); }
void MidiPause() { Note("MidiPause", {}); }
void MidiRestart() { Note("MidiRestart", {}); }
// The factor is written in whole percent; adding a half before the cast rounds positive values to
// the nearest, so 1.0 gives "MidiTempo 100".
void MidiSetMasterTempo(float factor) {
  Note("MidiTempo", {static_cast<std::int64_t>(factor * 100.0f + 0.5f)});
}
void MidiSetMasterVolume(std::int32_t volume) { Note("MidiVolume", {volume}); }
void MidiAddListFromMemory(const void*, std::int32_t size, std::int32_t option, std::int32_t item) {
  Note("MidiAdd", {size, option, item});
}
void MidiDeleteListItem(std::int32_t item) { Note("MidiDelete", {item}); }

constexpr std::int32_t kSoundItemCount = 4;

}  // namespace

// Fills types 1 to 3 with blank BGM, BGS and SE entries, replacing their data. Type 0 and types
// from 4 on keep their contents, since the lists are only grown, never cut.
void ShapeSoundTypes(Database& database, std::int32_t bgmCount, std::int32_t bgsCount, std::int32_t seCount) {
  const std::int32_t counts[] = {bgmCount, bgsCount, seCount};
  if (database.types.size() < 4) {
    database.types.resize(4);
    database.typeInfos.resize(4);
  }
  for (std::int32_t kind = 0; kind < 3; ++kind) {
    DatabaseType& type = database.types[static_cast<std::size_t>(kind + 1)];
    DatabaseTypeInfo& info = database.typeInfos[static_cast<std::size_t>(kind + 1)];
    // One code per item, in the order of the names below: the file is the entry's one string, and
    // volume, tempo and loop are its three numbers.
    type.itemCodes = {2000, 1000, 1001, 1002};
    DatabaseData data;
    data.numbers.assign(3, 0);
    data.strings.assign(1, "");
    type.data.assign(static_cast<std::size_t>(counts[kind]), data);
    info.itemNames = {"File", "Volume", "Tempo", "Loop"};
    info.itemDefaults.assign(kSoundItemCount, 0);
    info.dataNames.assign(static_cast<std::size_t>(counts[kind]), "");
  }
}

// Must run after the recorder is constructed, because shaping the types there blanks the entries.
// Kind 0 is stored in type 1.
void SetSoundEntry(std::int32_t kind, std::int32_t id, const SoundEntry& entry) {
  const std::int32_t type = kind + 1;
  const bool stored = g_SystemDatabase.DbSetString(type, id, 0, entry.file) &&
                      g_SystemDatabase.DbSetInt(type, id, 1, entry.volume) &&
                      g_SystemDatabase.DbSetInt(type, id, 2, entry.tempo) &&
                      g_SystemDatabase.DbSetInt(type, id, 3, entry.loopStart);
  // The cast below keeps `stored` from counting as unused in builds where assert expands to
  // nothing.
  assert(stored);
  (void)stored;
}

// The initializers copy the globals before the body overwrites them, so a test may change any of
// these freely afterwards.
RecordingSoundCalls::RecordingSoundCalls(std::int32_t entryCount, std::int16_t compatibilityVersion)
    : savedCalls_(g_SoundCalls),
      savedSystemDatabase_(g_SystemDatabase),
      savedSystemState_(g_SystemState),
      savedRunState_(g_RunState),
      savedGameInfo_(g_GameInfo),
      savedSeAndBgm_(g_GameIni.SEandBGM),
      savedFrameStep_(g_FrameStep),
      savedMidiAvailable_(g_MidiAvailable),
      savedBaseFolder_(g_BaseFolder),
      savedDataRoot_(g_DataRoot) {
  g_Active = this;
  // Filled by position, so the order must follow the members of SoundCalls; swapping two of the
  // same signature, such as MidiPause and MidiRestart, would still compile. The qualifier is
  // needed because a plain IsPlaying would name the member function here.
  g_SoundCalls = SoundCalls{game_test_support::LoadMemoryImage,
                            game_test_support::SetLoadDataType,
                            game_test_support::SetLoadIgnoreLoopInfo,
                            game_test_support::Play,
                            game_test_support::Stop,
                            game_test_support::IsPlaying,
                            game_test_support::SetVolume,
                            game_test_support::SetFrequency,
                            game_test_support::GetFrequency,
                            game_test_support::SetPositionMs,
                            game_test_support::SetLoopPointMs,
                            game_test_support::SetLoopPointSamples,
                            game_test_support::SetLoopJumpSamples,
                            game_test_support::Duplicate,
                            game_test_support::Delete,
                            game_test_support::DeleteAll,
                            game_test_support::MidiPlay,
                            game_test_support::MidiStop,
                            game_test_support::MidiPause,
                            game_test_support::MidiRestart,
                            game_test_support::MidiSetMasterTempo,
                            game_test_support::MidiSetMasterVolume,
                            game_test_support::MidiAddListFromMemory,
                            game_test_support::MidiDeleteListItem};
  ShapeSoundTypes(g_SystemDatabase, entryCount, entryCount, entryCount);
  g_SystemState = SystemState();
  // The scene stays as it was: error reports are only made in the map scene.
  const std::int32_t scene = g_RunState.SceneState;
  g_RunState = RunState();
  g_RunState.SceneState = scene;
  // Has to follow the reset of g_RunState, which would wipe the limits.
  InitSoundTypeLimits(g_RunState.soundTypeLimits);
  g_GameInfo = GameInfo();
  // Decides the volume scale: in the fade tests 100 percent becomes 250 with version 211 and stays
  // 100 with 210.
  g_GameInfo.shortValues[kGameValueCompatibilityVersion] = compatibilityVersion;
  g_GameIni.SEandBGM = 3;
  g_FrameStep = 1;
  g_MidiAvailable = 1;
  g_BaseFolder = "Data/";
  g_DataRoot = "Data/";
  g_SoundManager = SoundManager();
  g_SoundManager.ResizeSoundFlagLists();
  // The first Take() then holds nothing from the setup.
  calls_.clear();
}

// The sound manager is reset first, while the table and the active recorder are still in place for
// anything it might call.
RecordingSoundCalls::~RecordingSoundCalls() {
  g_SoundManager = SoundManager();
  g_SoundCalls = savedCalls_;
  g_Active = nullptr;
  g_SystemDatabase = savedSystemDatabase_;
  g_SystemState = savedSystemState_;
  g_RunState = savedRunState_;
  g_GameInfo = savedGameInfo_;
  g_GameIni.SEandBGM = savedSeAndBgm_;
  g_FrameStep = savedFrameStep_;
  g_MidiAvailable = savedMidiAvailable_;
  g_BaseFolder = savedBaseFolder_;
  g_DataRoot = savedDataRoot_;
}

RecordingSoundCalls& RecordingSoundCalls::Active() {
  assert(g_Active != nullptr);
  return *g_Active;
}

// Leaves the list empty, so each Take() returns only the calls since the one before.
std::vector<std::string> RecordingSoundCalls::Take() { return std::exchange(calls_, {}); }

// Numbers are not reused, as Delete only writes a line; a deleted handle therefore still reads as
// 0, not -1.
std::int32_t RecordingSoundCalls::NewHandle() {
  const std::int32_t handle = nextHandle_++;
  playing_[handle] = 0;
  return handle;
}

std::int32_t RecordingSoundCalls::IsPlaying(std::int32_t handle) const {
  const auto found = playing_.find(handle);
  return found == playing_.end() ? -1 : found->second;
}

}  // namespace game_test_support
