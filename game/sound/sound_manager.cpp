/*
 * Plays music, background sounds and sound effects from database entries or from files given by
 * name. PlaySound sends a request to the method for its kind, which loads the entry, sets loop,
 * frequency and volume through g_SoundCalls and records the result in g_SystemState. Music and
 * background sounds each have a current and an old handle, so that one can fade out while the next
 * rises; effects wait in SeInstances until their delay ends. PlaySoundByFileName only prepares a
 * spare entry and returns its number, unless that file is already playing. InitSoundTypeLimits has
 * to run before spare entries are used, since it sets where they begin.
 */
#include "game/sound/sound_manager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "game/data/database/database.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_calls.h"
#include "game/sound/sound_entry.h"
#include "library/core/system/RzSystem.h"

// Defined together and in this order, so the manager is made after and
// destroyed before the cache and the calls that its constructor and
// destructor use.
std::array<std::map<std::string, std::int32_t>, 2> g_SoundFileCache;
SoundCalls g_SoundCalls = RealSoundCalls();
SoundManager g_SoundManager;
// The percentage taken from the music's entry, before the master percentage that goes into
// BgmVolume.
std::int32_t g_CurrentBgmVolume = 100;
std::int32_t g_CurrentBgsVolume = 100;

using namespace sound_entry;

namespace {

constexpr std::int32_t kMidiStartVolume = -127;
constexpr std::int32_t kMidiKeyShiftLimit = 24;
constexpr std::int32_t kPlayOption = 1;
constexpr std::int32_t kNoStartMs = 0;

// Looks up without operator[], so asking for an unknown key adds nothing to the map. The 0 for a
// missing key is also what a freed entry holds, so callers treat both as "no sound".
std::int32_t HandleOf(const std::map<std::int32_t, std::int32_t>& map, std::int32_t key) {
  const auto found = map.find(key);
  return found == map.end() ? 0 : found->second;
}

// 110 percent of 44100 gives 48510. The product is 64 bits wide because percent times hertz can
// pass the 32-bit range.
std::int32_t ScaledFrequency(std::int32_t percent, std::int32_t base) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(percent) * base / 100);
}

// soundTypeLimits holds two runs: first the first spare entry of each kind, then, kSoundKindCount
// places later, the position within that kind's spare entries. The reference lets
// AdvanceSpareCursor write the position back.
std::int32_t& SlotCursor(std::int32_t kind) {
  return g_RunState.soundTypeLimits[static_cast<std::size_t>(kind) + kSoundKindCount];
}

// A number of a file-name line: blanks and a sign, then digits up to the
// first other character.
std::int32_t FieldNumber(const std::string& text) {
  // Text without a leading number gives 0, and "80%" gives 80. strtoll stops at its own limits on
  // overflow, and the clamp then brings the value into 32 bits.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<std::int32_t>(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// The three lists run in parallel: the same index in each describes one instance, so they may only
// grow, shrink and empty together.
void SoundEffectInstances::Append(std::int32_t handle, std::int32_t delay, std::int32_t tag) {
  handles.push_back(handle);
  delays.push_back(delay);
  tags.push_back(tag);
}

// The index must be below size(). Later instances move down by one, so a loop that removes must
// look at the same index again.
void SoundEffectInstances::Remove(std::size_t index) {
  handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(index));
  delays.erase(delays.begin() + static_cast<std::ptrdiff_t>(index));
  tags.erase(tags.begin() + static_cast<std::ptrdiff_t>(index));
}

void SoundEffectInstances::Clear() {
  handles.clear();
  delays.clear();
  tags.clear();
}

SoundManager::SoundManager() {
  for (auto& cache : g_SoundFileCache) cache.clear();
}

SoundManager::~SoundManager() {
  g_SoundCalls.DeleteAll();
  SeInstances.Clear();
  ExtraSeHandles.clear();
  MidiFlags.clear();
  for (auto& cache : g_SoundFileCache) cache.clear();
}

// 1 marks a MIDI file, 0 an ordinary sound and -1 a MIDI file that PreloadMidiFiles could not
// read. An entry outside the list reads as 0, so it is treated as an ordinary sound.
std::int32_t SoundManager::MidiFlag(std::int32_t id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= MidiFlags.size()) return 0;
  return MidiFlags[static_cast<std::size_t>(id)];
}

void SoundManager::SetMidiFlag(std::int32_t id, std::int32_t flag) {
  if (id < 0 || static_cast<std::size_t>(id) >= MidiFlags.size()) return;
  MidiFlags[static_cast<std::size_t>(id)] = flag;
}

void SoundManager::PlaySound(std::int32_t kind, std::int32_t id, std::int32_t fade, std::int32_t startMs,
                             std::int32_t tag) {
  if (!KindSwitchedOn(kind)) {
    // Music switched off still records what would play, so that switching
    // it on (or a save) knows the current music.
    if (kind == kSoundBgm && id > -2) g_SystemState.currentBgm = id;
    if (kind == kSoundBgs && id > -2) g_SystemState.currentBgs = id;
    return;
  }
  // Both spellings of "no entry" become -1, the value the play methods below take as a request to
  // stop.
  if (id == kSoundEntryNone16) id = -1;
  // The flags have to be filled before PlayBgm reads them to choose between the MIDI player and
  // the sound layer. ResetSoundManager clears MidiPreloaded, so the first sound after a reset
  // loads the list again.
  if (!MidiPreloaded) PreloadMidiFiles();
  if (kind == kSoundBgm) {
    PlayBgm(id, fade, startMs);
  } else if (kind == kSoundBgs) {
    PlayBgs(id, fade, startMs);
  } else {
    PlaySoundEffect(id, fade, tag);
  }
}

// Cuts off a fade still running, moves the current music to the old place and then starts the new
// entry at volume 0. The order matters: from the move onwards OldBgm is the outgoing music, which
// StopBgm and the fade rely on.
void SoundManager::PlayBgm(std::int32_t id, std::int32_t fade, std::int32_t startMs) {
  if (id == g_SystemState.currentBgm) {
    // The same music again: only a start position restarts it.
    if (id >= 0 && startMs != 0) {
      if (BgmIsMidi) {
        g_SoundCalls.MidiStop(0);
        g_SoundCalls.MidiPlay(kPlayOption, MidiItem, startMs, 0, 0);
      } else {
        g_SoundCalls.Stop(Bgm, 0);
        g_SoundCalls.SetPositionMs(startMs, Bgm);
        // The last argument is 0 so that playback begins at the position just set and not at the
        // top.
        g_SoundCalls.Play(Bgm, 3, 0);
      }
    }
    if (id >= 0) g_CurrentBgmVolume = PercentOr100(Number(kSoundBgm, id, kVolumeItem));
    return;
  }
  // If the entry asked for is the one still fading out, its handle is kept so that it can be used
  // again. For -1 HandleOf gives 0, so the old fade is cut.
  if (OldBgm != 0 && OldBgm != HandleOf(EntrySounds[kSoundBgm], id)) {
    // A fade-out still running is cut off.
    g_SoundCalls.SetVolume(0, OldBgm);
    FreeSoundHandle(kSoundBgm, OldBgm);
  }
  // The MIDI player still has the music before last only when the current music is not MIDI. If
  // both flags are set, the player is on the current song, which now becomes the one to fade.
  if (OldBgmIsMidi && !BgmIsMidi) {
    g_SoundCalls.MidiStop(0);
    RuZiv::Library_WaitMs(1);
  }
  OldBgmIsMidi = BgmIsMidi;
  OldBgm = Bgm;
  // This comes before currentBgm is changed, because StopBgm still needs the number of the
  // outgoing entry.
  if (id == -1) {
    StopBgm(fade);
    return;
  }
  g_SystemState.currentBgm = id;
  if (id < 0) return;
  if (MidiFlag(id) == 1) {
    PlayMidiBgm(id, fade, startMs);
    return;
  }
  // What is left is -1, a MIDI file already reported as missing. The entry stays recorded as
  // current, but no new sound is started.
  if (MidiFlag(id) != 0) return;

  BgmIsMidi = false;
  // The old music goes on for its fade-out; this only drops a file-name
  // cache entry of its handle or a BGS entry sharing it.
  if (OldBgm != 0) FreeSoundHandle(kSoundBgs, OldBgm);
  const std::int32_t loopStart = Number(kSoundBgm, id, kLoopItem);
  if (!LoadSoundEntry(kSoundBgm, id)) {
    // The previous music keeps playing and moves to the entry's volume.
    BgmFadeLeft = BgmFadeLength = FadeFrames(fade);
    BgmVolume = Number(kSoundBgm, id, kVolumeItem);
    g_SystemState.soundValues[0] = BgmVolume;
    g_SystemState.soundValues[1] = BgmTempo;
    g_SystemState.soundValues[2] = loopStart;
    return;
  }
  const std::int32_t h = HandleOf(EntrySounds[kSoundBgm], id);
  // LoadSoundEntry also returns true for a spare entry, which it does not load itself, so a handle
  // of 0 can still turn up here. The state then becomes that of no music.
  if (h == 0) {
    ReportError(LookupMessage("サウンドデータを正常に読み込めませんでした"), FileName(kSoundBgm, id), "");
    g_SystemState.currentBgm = -1;
    OldBgmVolume = BgmVolume;
    BgmVolume = 0;
    Bgm = 0;
    BgmStartVolume = 0;
    g_CurrentBgmVolume = 0;
    g_SystemState.bgmName.clear();
    return;
  }
  Bgm = h;
  OldBgmVolume = BgmVolume;
  const std::int32_t volume = PercentOr100(Number(kSoundBgm, id, kVolumeItem));
  // An entry volume of 80 with a master of 50 gives a target of 40.
  BgmVolume = Percent(volume, g_SystemState.bgmVolume);
  g_CurrentBgmVolume = volume;
  BgmStartVolume = 0;
  BgmFadeLeft = BgmFadeLength = FadeFrames(fade);
  SetLoopFromEntry(h, loopStart, true);
  const std::int32_t tempo = Number(kSoundBgm, id, kTempoItem);
  if (tempo > 0) {
    BgmTempo = tempo;
    g_SoundCalls.SetFrequency(ScaledFrequency(tempo, HandleOf(BaseFrequency, h)), h);
  } else {
    BgmTempo = 100;
    g_SoundCalls.SetFrequency(-1, h);
  }
  // The volume rises from 0 in UpdateSounds.
  if (OldBgm != h) g_SoundCalls.SetVolume(0, h);
  // When the handle is the one that was already playing, it is neither silenced nor started again;
  // only a start position makes it jump.
  if (startMs >= 1) {
    g_SoundCalls.SetPositionMs(startMs, h);
    g_SoundCalls.Play(h, 3, 0);
  } else if (OldBgm != h) {
    g_SoundCalls.Play(h, 3, 1);
  }
  g_SystemState.bgmName = FileName(kSoundBgm, id);
  // The entry's own volume is stored, not the target: with a master of 50, 80 stays 80 here while
  // BgmVolume is 40.
  g_SystemState.soundValues[0] = volume;
  g_SystemState.soundValues[1] = BgmTempo;
  g_SystemState.soundValues[2] = loopStart;
}

// Expects PlayBgm to have moved the handle to OldBgm already. With a fade the old music stays
// loaded and the counters run it down; with fade 0 an ordinary entry is deleted at once.
void SoundManager::StopBgm(std::int32_t fade) {
  BgmIsMidi = false;
  OldBgmVolume = BgmVolume;
  BgmVolume = 0;
  if (fade == 0) {
    const std::int32_t current = g_SystemState.currentBgm;
    // A spare entry's sound is left alone, as its handle also stands in the file-name cache and a
    // later play of that file would find it deleted.
    if (current < FirstSpareSoundEntry(kSoundBgm)) g_SoundCalls.Delete(OldBgm);
    // The handle is read from the entry, so this has to come before the next line clears it. The
    // count test there keeps operator[] from adding an entry for a number that was never loaded.
    BaseFrequency[HandleOf(EntrySounds[kSoundBgm], current)] = 0;
    if (EntrySounds[kSoundBgm].count(current) != 0) EntrySounds[kSoundBgm][current] = 0;
  }
  g_SystemState.currentBgm = -1;
  Bgm = 0;
  BgmFadeLeft = BgmFadeLength = FadeFrames(fade);
  BgmStartVolume = 0;
  g_SystemState.bgmName.clear();
}

// A MIDI song has no sound-layer handle, so Bgm becomes 0 and the song is known by BgmIsMidi and
// MidiItem instead. Name, volume and tempo are recorded before the player is looked for, so they
// are kept even when there is none.
void SoundManager::PlayMidiBgm(std::int32_t id, std::int32_t fade, std::int32_t startMs) {
  Bgm = 0;
  OldBgmVolume = BgmVolume;
  BgmTempo = PercentOr100(Number(kSoundBgm, id, kTempoItem));
  const std::int32_t volume = PercentOr100(Number(kSoundBgm, id, kVolumeItem));
  g_CurrentBgmVolume = volume;
  BgmStartVolume = 0;
  BgmFadeLeft = BgmFadeLength = FadeFrames(fade);
  g_SystemState.bgmName = FileName(kSoundBgm, id);
  g_SystemState.soundValues[0] = volume;
  g_SystemState.soundValues[1] = BgmTempo;
  g_SystemState.soundValues[2] = 0;
  if (g_MidiAvailable == 0) {
    // Without the MIDI player the entry stays current and the game goes on
    // in silence: the previous music fades out as for any new BGM.
    BgmIsMidi = false;
    BgmVolume = 0;
    return;
  }
  BgmIsMidi = true;
  // Volume and tempo are set on the player and not on a song, so both are in place before MidiPlay
  // starts this one. A tempo of 120 becomes the factor 1.2.
  g_SoundCalls.MidiSetMasterVolume(kMidiStartVolume);
  g_SoundCalls.MidiSetMasterTempo(static_cast<float>(BgmTempo * 0.01));
  BgmVolume = Percent(volume, g_SystemState.bgmVolume);
  // The number under which the loading code added the file to the player's list: entry 4 is item
  // 5.
  MidiItem = id + 1;
  // For a MIDI file the loop item is a key shift.
  const std::int32_t keyShift =
      std::clamp(Number(kSoundBgm, id, kLoopItem), -kMidiKeyShiftLimit, kMidiKeyShiftLimit);
  g_SoundCalls.MidiPlay(kPlayOption, MidiItem, startMs, 0, keyShift);
  // A target of 0 leaves the song started but paused, with soundStartFlag at 1 and its item in
  // soundStartValue. This happens with a master of 0, and also when a small volume truncates to 0,
  // as 1 at 50 percent does.
  if (BgmVolume != 0) {
    g_RunState.soundStartFlag = 0;
  } else {
    g_SoundCalls.MidiPause();
    g_RunState.soundStartFlag = 1;
  }
  g_RunState.soundStartValue = MidiItem;
}

// The entry's own loop point wins over the file's tags and also skips their loop end. Without
// either, the loop point is set to 0 explicitly, since a handle that is used again may still carry
// an earlier one.
void SoundManager::SetLoopFromEntry(std::int32_t handle, std::int32_t loopStartMs, bool withLoopEnd) {
  if (loopStartMs != 0) {
    g_SoundCalls.SetLoopPointMs(loopStartMs, handle);
    return;
  }
  const std::int32_t tagStart = HandleOf(LoopStartSamples, handle);
  if (tagStart != 0) {
    g_SoundCalls.SetLoopPointSamples(tagStart, handle);
  } else {
    g_SoundCalls.SetLoopPointMs(0, handle);
  }
  // The stored value is start plus length: a start of 1000 and a length of 5000 make playback jump
  // back at sample 6000. PlayBgs passes false, so background sounds do not use it.
  const std::int32_t tagEnd = HandleOf(LoopEndSamples, handle);
  if (withLoopEnd && tagEnd != 0) g_SoundCalls.SetLoopJumpSamples(tagEnd, handle);
}

// Follows PlayBgm's scheme of old and current handle, without a MIDI branch. Asking for the
// current entry again does nothing, even with a start position.
void SoundManager::PlayBgs(std::int32_t id, std::int32_t fade, std::int32_t startMs) {
  if (id == g_SystemState.currentBgs) return;
  if (OldBgs != 0) {
    const std::int32_t entryHandle = id >= 0 ? HandleOf(EntrySounds[kSoundBgs], id) : 0;
    // The sound still fading out is spared when it is the very one asked for.
    if ((entryHandle != 0 && entryHandle != OldBgs) || id == -1) {
      g_SoundCalls.SetVolume(0, OldBgs);
      FreeSoundHandle(kSoundBgs, OldBgs);
    }
  }
  OldBgs = Bgs;
  const std::int32_t loopStart = Number(kSoundBgs, id, kLoopItem);
  // The current sound goes on and moves to the new entry's volume. currentBgs is not changed, so
  // the same request tries the load again, whereas PlayBgm has recorded its entry by then.
  if (id >= 0 && !LoadSoundEntry(kSoundBgs, id)) {
    BgsFadeLeft = BgsFadeLength = FadeFrames(fade);
    BgsVolume = Number(kSoundBgs, id, kVolumeItem);
    g_SystemState.soundValues[3] = BgsVolume;
    g_SystemState.soundValues[4] = BgsTempo;
    g_SystemState.soundValues[5] = loopStart;
    return;
  }
  if (id == -1) {
    OldBgsVolume = BgsVolume;
    BgsVolume = 0;
    if (fade == 0) {
      const std::int32_t current = g_SystemState.currentBgs;
      if (current < FirstSpareSoundEntry(kSoundBgs)) g_SoundCalls.Delete(OldBgs);
      if (EntrySounds[kSoundBgs].count(current) != 0) EntrySounds[kSoundBgs][current] = 0;
    }
    g_SystemState.currentBgs = -1;
    Bgs = 0;
    BgsFadeLeft = BgsFadeLength = FadeFrames(fade);
    BgsStartVolume = 0;
    g_SystemState.bgsName.clear();
    return;
  }
  const std::int32_t h = id >= 0 ? HandleOf(EntrySounds[kSoundBgs], id) : 0;
  // Reached for numbers below -1 and for a spare entry without a sound. The state becomes that of
  // no background sound, and the old one fades out.
  if (h == 0) {
    g_SystemState.currentBgs = -1;
    OldBgsVolume = BgsVolume;
    BgsVolume = 0;
    Bgs = 0;
    BgsFadeLeft = BgsFadeLength = FadeFrames(fade);
    BgsStartVolume = 0;
    g_CurrentBgsVolume = g_SystemState.soundValues[3];
    g_SystemState.bgsName.clear();
    return;
  }
  g_SystemState.currentBgs = id;
  Bgs = h;
  OldBgsVolume = BgsVolume;
  const std::int32_t storedVolume = Number(kSoundBgs, id, kVolumeItem);
  const std::int32_t volume = PercentOr100(storedVolume);
  // At least 1, so a volume of 50 with a master of 1, which truncates to 0, still gives 1.
  // BgmVolume has no such floor.
  BgsVolume = std::max(1, Percent(volume, g_SystemState.bgsVolume));
  BgsStartVolume = 0;
  BgsFadeLeft = BgsFadeLength = FadeFrames(fade);
  g_CurrentBgsVolume = volume;
  SetLoopFromEntry(h, loopStart, false);
  const std::int32_t tempo = Number(kSoundBgs, id, kTempoItem);
  if (tempo != 0) {
    BgsTempo = tempo;
    g_SoundCalls.SetFrequency(ScaledFrequency(tempo, HandleOf(BaseFrequency, h)), h);
  } else {
    BgsTempo = 100;
    g_SoundCalls.SetFrequency(-1, h);
  }
  if (startMs >= 1) {
    g_SoundCalls.SetPositionMs(startMs, h);
    g_SoundCalls.Play(h, 3, 0);
  } else {
    g_SoundCalls.Play(h, 3, 1);
  }
  g_SoundCalls.SetVolume(0, h);
  g_SystemState.bgsName = FileName(kSoundBgs, id);
  // The item is stored as read, so an unset 0 stays 0 although the sound plays at 100.
  g_SystemState.soundValues[3] = storedVolume;
  g_SystemState.soundValues[4] = BgsTempo;
  g_SystemState.soundValues[5] = loopStart;
}

// Prepares an instance but does not start it: handle, volume and frequency are set here, and the
// delay and tag wait in SeInstances.
void SoundManager::PlaySoundEffect(std::int32_t id, std::int32_t delay, std::int32_t tag) {
  if (g_SystemState.seVolume <= 0) return;
  if (id >= 0) LoadSoundEntry(kSoundSe, id);
  if (id == -1) {
    if (delay == 0) {
      StopSoundEffects(tag);
      return;
    }
    // A stop request that UpdateSounds carries out when its delay runs out.
    SeInstances.Append(-1, delay, tag);
    return;
  }
  const std::int32_t entryHandle = id >= 0 ? HandleOf(EntrySounds[kSoundSe], id) : 0;
  // A tagged instance plays on a copy of its own, so several overlap.
  const std::int32_t handle = tag != 0 ? g_SoundCalls.Duplicate(entryHandle, 1) : entryHandle;
  SeInstances.Append(handle, delay, tag);
  // An unset volume of 0 means the master volume alone. Otherwise the product is at least 1, so 10
  // at a master of 5 gives 1 instead of 0.
  const std::int32_t storedVolume = Number(kSoundSe, id, kVolumeItem);
  const std::int32_t volume =
      storedVolume != 0 ? std::max(1, Percent(storedVolume, g_SystemState.seVolume)) : g_SystemState.seVolume;
  g_SoundCalls.SetVolume(LayerVolume(volume, VolumeScale), handle);
  // The base frequency is looked up under the entry's handle, because none is recorded for a copy
  // made by Duplicate.
  const std::int32_t tempo = Number(kSoundSe, id, kTempoItem);
  g_SoundCalls.SetFrequency(tempo != 0 ? ScaledFrequency(tempo, HandleOf(BaseFrequency, entryHandle)) : -1,
                            handle);
  // UpdateSounds starts it in the frame its delay reaches 0.
}

// Tag -1 stops everything, 0 the untagged effects and any other value just the instances with that
// tag. The index moves on only past an instance that is kept, since Remove pulls the next one into
// its place.
void SoundManager::StopSoundEffects(std::int32_t tag) {
  for (std::size_t i = 0; i < SeInstances.size();) {
    if (tag != -1 && SeInstances.tags[i] != tag) {
      ++i;
      continue;
    }
    const std::int32_t handle = SeInstances.handles[i];
    g_SoundCalls.Stop(handle, 0);
    // A tagged instance's handle is a copy made for it.
    if (SeInstances.tags[i] != 0) g_SoundCalls.Delete(handle);
    SeInstances.Remove(i);
  }
  // For 0 and -1 the loaded entries are stopped directly as well, whether or not they are still in
  // the list.
  if (tag != 0 && tag != -1) return;
  const std::int32_t count = EntryCount(kSoundSe);
  for (const auto& [entry, handle] : EntrySounds[kSoundSe]) {
    if (entry >= 0 && entry < count && handle != 0) g_SoundCalls.Stop(handle, 0);
  }
  for (std::int32_t handle : ExtraSeHandles) {
    if (g_SoundCalls.IsPlaying(handle) > 0) g_SoundCalls.Stop(handle, 0);
  }
  ExtraSeHandles.clear();
}

// The name may carry up to three more lines, which replace the arguments: "a.ogg", 80, 120, 5000
// set volume, tempo and loop start. Returns the spare entry now holding the sound,
// kSoundAlreadyHandled when nothing is left to play, or -1 when the name is refused.
std::int32_t SoundManager::PlaySoundByFileName(std::string name, std::int32_t kind, std::int32_t fade,
                                               std::int32_t loopStart, std::int32_t volume,
                                               std::int32_t tempo, std::int32_t startMs) {
  if (name == "INITIALIZE") {
    // ResetSoundManager leaves currentBgm and currentBgs alone. Stopping both first sets them to
    // -1, so the next request for the same entry is not taken for music already playing.
    PlaySound(kSoundBgm, -1, 0, 0, -1);
    PlaySound(kSoundBgs, -1, 0, 0, -1);
    ResetSoundManager();
    return kSoundAlreadyHandled;
  }
  g_RunState.mapMusicValue = volume;
  const std::int32_t slot = FirstSpareSoundEntry(kind) + SlotCursor(kind);
  // The spare range starts at entry 0 or later (InitSoundTypeLimits), so a
  // slot is never a negative entry.
  if (slot < 0) return -1;
  MakeSpareEntry(kind, slot);

  // Carriage returns go first, so that both kinds of line ending split in the same way.
  std::erase(name, '\r');
  const std::size_t firstBreak = name.find('\n');
  if (name.empty() || firstBreak == 0 || firstBreak == 1) return -1;
  const std::string fileName = name.substr(0, firstBreak);
  if (firstBreak != std::string::npos) {
    const std::size_t secondBreak = name.find('\n', firstBreak + 1);
    // Without a second break the length comes from npos and is far too large, which substr cuts to
    // the rest of the text.
    volume = FieldNumber(name.substr(firstBreak + 1, secondBreak - firstBreak - 1));
    if (secondBreak != std::string::npos) {
      g_RunState.mapMusicValue = volume;
      const std::size_t thirdBreak = name.find('\n', secondBreak + 1);
      tempo = FieldNumber(name.substr(secondBreak + 1, thirdBreak - secondBreak - 1));
      if (thirdBreak != std::string::npos) loopStart = FieldNumber(name.substr(thirdBreak + 1));
    }
  }

  // A start position drops the cached handle, so LoadSoundFile reads the file anew instead of
  // returning early.
  if (startMs != 0) ForgetSoundFileName(g_BaseFolder + fileName);
  LoadSoundFile(fileName, kind, slot);
  // LoadSoundFile returns nothing, so its result is fetched from the cache. 0 means a MIDI file,
  // which is never cached, or a failed load.
  const std::int32_t h = CachedFileSound(kind, fileName);

  // A MIDI song has no handle to compare, so it is recognised by its file name.
  const bool samePlaying = (kind == kSoundBgm && ((BgmIsMidi && fileName == g_SystemState.bgmName) ||
                                                  (!BgmIsMidi && h != 0 && Bgm == h))) ||
                           (kind == kSoundBgs && Bgs == h);
  if (samePlaying) {
    ChangePlayingFileSound(kind, fade, volume, tempo, startMs);
    return kSoundAlreadyHandled;
  }

  if (kind == kSoundSe) {
    const std::int32_t old = HandleOf(EntrySounds[kSoundSe], slot);
    // A handle still playing is kept to be stopped with the others.
    const bool inList = std::find(ExtraSeHandles.begin(), ExtraSeHandles.end(), old) != ExtraSeHandles.end();
    if (g_SoundCalls.IsPlaying(old) > 0 && !inList) ExtraSeHandles.push_back(old);
  }
  EntrySounds[static_cast<std::size_t>(kind)][slot] = h;
  WriteSpareEntry(kind, slot, fileName, {volume, tempo, loopStart});

  // The spare entries form a ring: at position 0 the previous one is (0 + 10 - 1) % 10 = 9. Only
  // its file name is blanked; its handle stays in EntrySounds.
  const std::int32_t previous =
      FirstSpareSoundEntry(kind) + (SlotCursor(kind) + kSpareSoundEntries - 1) % kSpareSoundEntries;
  g_SystemDatabase.DbSetString(kind + kFirstSoundDbType, previous, kFileItem, "");
  // Comes last, because the previous entry above is worked out from the position before it moves.
  AdvanceSpareCursor(kind);
  return slot;
}

// Only ever lengthens the type, so existing entries are kept.
void SoundManager::MakeSpareEntry(std::int32_t kind, std::int32_t slot) {
  const std::int32_t dbType = kind + kFirstSoundDbType;
  if (g_SystemDatabase.DbGetDataCount(dbType) <= slot) g_SystemDatabase.DbSetDataCount(dbType, slot + 1);
}

void SoundManager::WriteSpareEntry(std::int32_t kind, std::int32_t slot, const std::string& fileName,
                                   const SpareEntrySettings& settings) {
  const std::int32_t dbType = kind + kFirstSoundDbType;
  MakeSpareEntry(kind, slot);
  g_SystemDatabase.DbSetString(dbType, slot, kFileItem, fileName);
  g_SystemDatabase.DbSetInt(dbType, slot, kVolumeItem, settings.volume);
  g_SystemDatabase.DbSetInt(dbType, slot, kTempoItem, settings.tempo);
  if (kind != kSoundSe) g_SystemDatabase.DbSetInt(dbType, slot, kLoopItem, settings.loopStart);
}

void SoundManager::AdvanceSpareCursor(std::int32_t kind) {
  SlotCursor(kind) = (SlotCursor(kind) + 1) % kSpareSoundEntries;
}

std::int32_t SoundManager::CachedFileSound(std::int32_t kind, const std::string& fileName) const {
  // Halving the kind gives BGM and BGS one shared cache and sound effects the other. The key has
  // to be built exactly as in LoadSoundFile.
  const auto& cache = g_SoundFileCache[static_cast<std::size_t>(kind / 2)];
  const auto cached = cache.find(g_BaseFolder + fileName);
  return cached == cache.end() ? 0 : cached->second;
}

// Adjusts a file that is already playing instead of loading it into another spare entry. The fade
// begins at the present target and not at 0, so going from 80 to 40 is heard as a glide.
void SoundManager::ChangePlayingFileSound(std::int32_t kind, std::int32_t fade, std::int32_t volume,
                                          std::int32_t tempo, std::int32_t startMs) {
  const std::int32_t frames = FadeFrames(fade);
  if (kind == kSoundBgm) {
    BgmFadeLeft = BgmFadeLength = frames;
    BgmStartVolume = OldBgmVolume = BgmVolume;
    BgmVolume = Percent(volume, g_SystemState.bgmVolume);
    BgmTempo = tempo;
    if (BgmIsMidi) {
      g_SoundCalls.MidiSetMasterTempo(static_cast<float>(tempo * 0.01));
      if (startMs != 0) {
        g_SoundCalls.MidiStop(0);
        g_SoundCalls.MidiPlay(kPlayOption, MidiItem, startMs, 0, 0);
      }
    } else {
      if (startMs != 0) {
        g_SoundCalls.Stop(Bgm, 0);
        g_SoundCalls.SetPositionMs(startMs, Bgm);
        g_SoundCalls.Play(Bgm, 3, 0);
      }
      g_SoundCalls.SetFrequency(ScaledFrequency(tempo, HandleOf(BaseFrequency, Bgm)), Bgm);
    }
    // The state keeps the setting, as every other way of starting music
    // does: the restart after a load applies the master percentage to it.
    g_SystemState.soundValues[0] = volume;
    g_SystemState.soundValues[1] = BgmTempo;
    return;
  }
  BgsFadeLeft = BgsFadeLength = frames;
  BgsStartVolume = OldBgsVolume = BgsVolume;
  BgsVolume = Percent(volume, g_SystemState.bgsVolume);
  BgsTempo = tempo;
  g_SoundCalls.SetFrequency(ScaledFrequency(tempo, HandleOf(BaseFrequency, Bgs)), Bgs);
  g_SystemState.soundValues[3] = volume;
  g_SystemState.soundValues[4] = BgsTempo;
}

// Frees a sound that is no longer current; the current handle of the given kind is refused. Only a
// handle found in an entry is stopped and deleted, while the cache entry goes in either case,
// which PlayBgm uses to drop a shared name without silencing the music.
void SoundManager::FreeSoundHandle(std::int32_t kind, std::int32_t handle) {
  if (handle == 0) return;
  if ((kind == kSoundBgm && handle == Bgm) || (kind == kSoundBgs && handle == Bgs)) return;
  const std::int32_t count = EntryCount(kind);
  for (auto& [entry, entryHandle] : EntrySounds[static_cast<std::size_t>(kind)]) {
    if (entry < 0 || entry >= count || entryHandle != handle) continue;
    BaseFrequency[handle] = 0;
    entryHandle = 0;
    g_SoundCalls.Stop(handle, 0);
    g_SoundCalls.Delete(handle);
    break;
  }
  auto& cache = g_SoundFileCache[static_cast<std::size_t>(kind / 2)];
  const auto named =
      std::find_if(cache.begin(), cache.end(), [&](const auto& pair) { return pair.second == handle; });
  if (named != cache.end()) cache.erase(named);
}

bool SoundManager::FreeSoundEntry(std::int32_t kind, std::int32_t id) {
  if (id < 0) return false;
  auto& entries = EntrySounds[static_cast<std::size_t>(kind)];
  const std::int32_t handle = HandleOf(entries, id);
  // Both current handles are checked whatever the kind, as BGM and BGS can share a handle through
  // their common cache.
  if (handle == 0 || handle == Bgm || handle == Bgs) return false;
  g_SoundCalls.Stop(handle, 0);
  g_SoundCalls.Delete(handle);
  BaseFrequency[handle] = 0;
  entries[id] = 0;
  if (id >= FirstSpareSoundEntry(kind)) {
    // A spare entry: its file's cache entry goes too, or a later play of the
    // same file would find the deleted handle there.
    auto& cache = g_SoundFileCache[static_cast<std::size_t>(kind / 2)];
    const auto cached = cache.find(g_BaseFolder + FileName(kind, id));
    if (cached != cache.end()) {
      // The cache may hold another handle for the same file, which is deleted too before its
      // record goes.
      if (cached->second != handle) {
        g_SoundCalls.Stop(cached->second, 0);
        g_SoundCalls.Delete(cached->second);
      }
      cache.erase(cached);
    }
  }
  return true;
}

// An effect without a number or file name is dropped here, so -1 does not reach PlaySoundEffect as
// a stop request. For BGM and BGS -1 still stops. The tag of -1 is not 0, so system effects play
// on a copy.
void SoundManager::PlaySystemSound(std::int32_t kind, std::int32_t id, std::int32_t fade,
                                   std::int32_t startMs) {
  if (kind == kSoundSe && (id < 0 || FileName(kind, id).empty())) return;
  PlaySound(kind, id, fade, startMs, -1);
}

bool SoundManager::ResetSoundManager() {
  // The fade that would stop a MIDI BGM is reset below, and the MIDI player
  // is no sound of the layer's that deleting them all would stop.
  if (BgmIsMidi || OldBgmIsMidi) g_SoundCalls.MidiStop(0);
  OldBgmIsMidi = false;
  MidiFlags.assign(static_cast<std::size_t>(EntryCount(kSoundBgm)) + 2 * kSpareSoundEntries, 0);
  FreeUnusedSounds(true);
  // Every handle was deleted by FreeUnusedSounds(true), so none may be kept. The fade counters get
  // -1, a value FadeFrames never returns.
  OldBgm = Bgm = OldBgs = Bgs = 0;
  BgmFadeLeft = BgmFadeLength = BgsFadeLeft = BgsFadeLength = -1;
  BgmVolume = BgsVolume = 100;
  BgmTempo = BgsTempo = 100;
  MidiPreloaded = false;
  BgmIsMidi = false;
  for (auto& cache : g_SoundFileCache) cache.clear();
  SeInstances.Clear();
  ExtraSeHandles.clear();
  return true;
}

// Forgets waiting effects and stop requests; a sound already playing is not stopped here.
bool SoundManager::ClearSoundPlayLists() {
  SeInstances.Clear();
  return true;
}

std::int32_t FirstSpareSoundEntry(std::int32_t kind) {
  return g_RunState.soundTypeLimits[static_cast<std::size_t>(kind)];
}

// With 50 entries the spare ones start at 40; with 6 they start at 6, and MakeSpareEntry adds them
// as needed. The positions in the second half restart at 0.
void InitSoundTypeLimits(std::array<std::int32_t, 6>& limits) {
  for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(kSoundKindCount); ++kind) {
    const std::int32_t count = EntryCount(kind);
    // The game's last ten entries are its spare ones. A type with fewer has
    // none to spare: sounds played by file name go after its entries, which
    // they then add, rather than over them or below entry 0.
    limits[static_cast<std::size_t>(kind)] = count >= kSpareSoundEntries ? count - kSpareSoundEntries : count;
    limits[static_cast<std::size_t>(kind) + kSoundKindCount] = 0;
  }
}
