#pragma once
// The game's sound manager: the BGM, BGS and sound effects that the game
// data names as entries of the system database (types 1, 2 and 3), played
// through sound handles of the sound layer, with fades, delays and tempo;
// MIDI BGM goes to the outside MIDI player.
//
// An entry's file is loaded into a handle the first time it plays
// (sound_loading.cpp). The last ten entries of each type are spare entries
// that sounds played by file name fill in turn; a cache from file path to
// handle keeps a file from being loaded twice. UpdateSounds (sound_update.cpp)
// moves the fades and starts and retires the sound-effect instances once a
// frame.
//
// Volumes are percentages; the sound layer gets them times VolumeScale.
// Fades and delays count frames of 1/60 second.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// kSpareSoundEntries: each sound type's last entries, kept for sounds
// played by file name.
#include "game/data/database/database_file.h"

// Sound kinds, in the order of the system database's sound types 1-3.
enum SoundKind : std::int32_t { kSoundBgm = 0, kSoundBgs = 1, kSoundSe = 2 };
inline constexpr std::size_t kSoundKindCount = 3;
// The system-database type of sound kind 0; kind k is type k + 1.
inline constexpr std::int32_t kFirstSoundDbType = 1;
// What PlaySoundByFileName returns when it has done everything itself.
inline constexpr std::int32_t kSoundAlreadyHandled = -10;
// The event command's 16-bit "none".
inline constexpr std::int32_t kSoundEntryNone16 = 65535;

// Items 1-3 of a spare entry: what a sound played by file name was given.
struct SpareEntrySettings {
  std::int32_t volume = 0;
  std::int32_t tempo = 0;
  std::int32_t loopStart = 0;
};

// Sound-effect instances: three lists kept in step.
struct SoundEffectInstances {
  std::vector<std::int32_t> handles;
  // Frames until the instance starts; -1 once it has started.
  std::vector<std::int32_t> delays;
  std::vector<std::int32_t> tags;

  std::size_t size() const { return handles.size(); }
  void Append(std::int32_t handle, std::int32_t delay, std::int32_t tag);
  void Remove(std::size_t index);
  void Clear();
};

class SoundManager {
 public:
  SoundManager();
  SoundManager(const SoundManager&) = default;
  SoundManager& operator=(const SoundManager&) = default;
  // Deletes every sound handle of the sound layer and empties the file-name
  // caches: whichever manager loaded them.
  ~SoundManager();

  // Plays entry `id` of `kind` (-1 stops): BGM and BGS cross-fade over
  // `fade` frames and start at `startMs`; a sound effect starts after `fade`
  // frames, as a separate instance unless `tag` is 0.
  void PlaySound(std::int32_t kind, std::int32_t id, std::int32_t fade, std::int32_t startMs,
                 std::int32_t tag);
  // A sound of the game's own screens (the choice window's cursor,
  // decision and cancel): a sound effect whose id is negative or whose
  // entry names no file stays silent; anything else plays as PlaySound.
  void PlaySystemSound(std::int32_t kind, std::int32_t id, std::int32_t fade, std::int32_t startMs);
  // Stops the instances tagged `tag` (-1 all); 0 and -1 also stop every SE
  // entry's own handle.
  void StopSoundEffects(std::int32_t tag);
  // Puts the file named in `name` (optionally followed by lines of volume,
  // tempo and loop start) into the next spare entry of `kind`. The entry to
  // play, kSoundAlreadyHandled when nothing more is to be done, -1 for a
  // bad name.
  std::int32_t PlaySoundByFileName(std::string name, std::int32_t kind, std::int32_t fade,
                                   std::int32_t loopStart, std::int32_t volume, std::int32_t tempo,
                                   std::int32_t startMs);
  void FreeSoundHandle(std::int32_t kind, std::int32_t handle);
  bool FreeSoundEntry(std::int32_t kind, std::int32_t id);
  bool ResetSoundManager();
  bool ClearSoundPlayLists();
  // The BGM and BGS that the system state names start again, fading in
  // (sound_restart.cpp): after the title and after a load, whose state may
  // name the music it was saved with as the entry that plays.
  void RestartSavedSounds();

  // Loading and freeing (sound_loading.cpp).
  bool LoadSoundEntry(std::int32_t kind, std::int32_t id);
  void LoadSoundFile(const std::string& name, std::int32_t kind, std::int32_t id);
  void ReadLoopTags(std::int32_t handle, const std::uint8_t* image, std::size_t size);
  bool FreeUnusedSounds(bool all);
  void ForgetSoundFileName(const std::string& path);
  std::int32_t CountLoadedSounds() const;
  bool ResizeSoundFlagLists();
  void PreloadMidiFiles();

  // Once a frame (sound_update.cpp).
  void UpdateSounds();

  // Entry number -> loaded sound handle (0 not loaded), per kind.
  std::array<std::map<std::int32_t, std::int32_t>, kSoundKindCount> EntrySounds;
  // Sound handle -> its frequency in Hz when loaded.
  std::map<std::int32_t, std::int32_t> BaseFrequency;
  // Sound handle -> loop start and loop end in samples from its loop tags.
  std::map<std::int32_t, std::int32_t> LoopStartSamples;
  std::map<std::int32_t, std::int32_t> LoopEndSamples;
  // The fading-out and the current BGM and BGS (0 none; Bgm is 0 while a
  // MIDI BGM plays).
  std::int32_t OldBgm = 0;
  std::int32_t Bgm = 0;
  std::int32_t OldBgs = 0;
  std::int32_t Bgs = 0;
  // Frames left in the running fade (-1 none) and its length.
  std::int32_t BgmFadeLeft = -1;
  std::int32_t BgsFadeLeft = -1;
  std::int32_t BgmFadeLength = -1;
  std::int32_t BgsFadeLength = -1;
  // Target volume percentage of the current sound.
  std::int32_t BgmVolume = 100;
  std::int32_t BgsVolume = 100;
  std::int32_t BgmTempo = 100;
  std::int32_t BgsTempo = 100;
  // The volume the fading-out sound fades from, and the current one's fade
  // starts from.
  std::int32_t OldBgmVolume = 0;
  std::int32_t OldBgsVolume = 0;
  std::int32_t BgmStartVolume = 0;
  std::int32_t BgsStartVolume = 0;
  SoundEffectInstances SeInstances;
  // Per BGM entry: 1 a MIDI item of the MIDI player, 0 not MIDI, -1 MIDI
  // file missing. An entry outside the list reads 0 and is never written.
  std::vector<std::int32_t> MidiFlags;
  bool BgmIsMidi = false;
  bool OldBgmIsMidi = false;
  bool MidiPreloaded = false;
  // The MIDI player's list item of the current MIDI BGM (entry + 1).
  std::int32_t MidiItem = 0;
  // Handles of spare SE entries still playing when their entry was refilled.
  std::vector<std::int32_t> ExtraSeHandles;
  // Percentage -> sound-layer volume: 2.5, or 1.0 for old game data.
  double VolumeScale = 2.5;

  // The MIDI flag of BGM entry `id`; 0 outside the list.
  std::int32_t MidiFlag(std::int32_t id) const;
  void SetMidiFlag(std::int32_t id, std::int32_t flag);

 private:
  void PlayBgm(std::int32_t id, std::int32_t fade, std::int32_t startMs);
  void PlayBgs(std::int32_t id, std::int32_t fade, std::int32_t startMs);
  void PlaySoundEffect(std::int32_t id, std::int32_t delay, std::int32_t tag);
  void StopBgm(std::int32_t fade);
  void PlayMidiBgm(std::int32_t id, std::int32_t fade, std::int32_t startMs);
  void SetLoopFromEntry(std::int32_t handle, std::int32_t loopStartMs, bool withLoopEnd);
  void ChangePlayingFileSound(std::int32_t kind, std::int32_t fade, std::int32_t volume, std::int32_t tempo,
                              std::int32_t startMs);
  // Spare entries: made to exist in the system database, filled with a
  // file played by name, and the next one to fill.
  void MakeSpareEntry(std::int32_t kind, std::int32_t slot);
  void WriteSpareEntry(std::int32_t kind, std::int32_t slot, const std::string& fileName,
                       const SpareEntrySettings& settings);
  void AdvanceSpareCursor(std::int32_t kind);
  // The handle the file-name cache holds for `fileName` of `kind`; 0 none.
  std::int32_t CachedFileSound(std::int32_t kind, const std::string& fileName) const;
  // The entry that plays a saved `entry` of `kind` again: a sound played by
  // file name goes into the first spare entry from its saved name and
  // settings; without a name nothing plays (-1).
  std::int32_t EntryForSavedSound(std::int32_t kind, std::int32_t entry, const std::string& fileName,
                                  const SpareEntrySettings& settings);
  // The file-name cache's handles that no entry uses and that do not play.
  void FreeUnusedCachedSounds();
};

extern SoundManager g_SoundManager;

// The two file-name caches, path -> sound handle: [0] BGM and BGS, [1] SE.
extern std::array<std::map<std::string, std::int32_t>, 2> g_SoundFileCache;

// The entry volume (item 1, 0 read as 100) of the current BGM and BGS; the
// master-volume system variables rescale from it.
extern std::int32_t g_CurrentBgmVolume;
extern std::int32_t g_CurrentBgsVolume;

// The first spare entry of `kind`, as InitSoundTypeLimits set it: sounds
// played by file name use the entries from there on.
std::int32_t FirstSpareSoundEntry(std::int32_t kind);

// Sets each kind's first spare entry in `limits` (the first three values;
// the next three are the spare cursors, set to 0).
void InitSoundTypeLimits(std::array<std::int32_t, 6>& limits);

// The volume shaping of the MIDI player's master volume: old game data
// (compatibility version 210 and below) halves values at or below `lower`.
std::int32_t AdjustVolumeForDataVersion(std::int32_t value, std::int32_t lower, std::int32_t upper);
