// Loading sounds: an entry's file into a sound handle on first use, files
// played by name through the spare entries and the file-name cache, MIDI
// files into the MIDI player's list, the loop tags of music files, and the
// freeing of sounds no longer used.

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/sound/sound_calls.h"
#include "game/sound/sound_entry.h"
#include "game/sound/sound_manager.h"

using namespace sound_entry;

namespace {

// The loop tags are looked for in the start of a file only, where an Ogg
// Vorbis file keeps its comments.
constexpr std::size_t kLoopTagSearchBytes = 1000;
constexpr std::int32_t kLoadBufferCount = 3;
constexpr std::int32_t kListOption = 1;
// Sound-layer data types: 0 decoded into memory, 2 kept compressed and
// decoded as it plays.
constexpr std::int32_t kEffectDataType = 0;
constexpr std::int32_t kMusicDataType = 2;

void SetLoadSettings(std::int32_t kind) {
  const bool effect = kind == kSoundSe;
  g_SoundCalls.SetLoadIgnoreLoopInfo(effect ? 1 : 0);
  g_SoundCalls.SetLoadDataType(effect ? kEffectDataType : kMusicDataType);
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// ".mid" or ".MID" among the last five characters.
bool HasMidiEnding(const std::string& path) {
  const std::size_t from = path.size() >= 5 ? path.size() - 5 : 0;
  return path.find(".mid", from) != std::string::npos || path.find(".MID", from) != std::string::npos;
}

// The whole file; false when it cannot be opened or is too large to hand on.
bool ReadWholeFile(const std::string& path, DataBuffer& file) {
  return file.LoadFile(path) && !file.damaged();
}

std::int32_t LoadFromImage(const DataBuffer& file) {
  return g_SoundCalls.LoadMemoryImage(file.bytes().data(), static_cast<std::int32_t>(file.bytes().size()),
                                      kLoadBufferCount, -1);
}

// The run of ASCII digits at `at`, up to the end of the image.
std::int32_t DigitsAt(const std::uint8_t* image, std::size_t size, std::size_t at) {
  std::int64_t value = 0;
  for (; at < size && image[at] >= '0' && image[at] <= '9'; ++at) {
    value = value * 10 + (image[at] - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

bool TagAt(const std::uint8_t* image, std::size_t size, std::size_t at, std::string_view tag) {
  return at + tag.size() <= size && std::memcmp(image + at, tag.data(), tag.size()) == 0;
}

void RemoveCachedHandle(std::int32_t kind, std::int32_t handle) {
  auto& cache = g_SoundFileCache[static_cast<std::size_t>(kind / 2)];
  std::erase_if(cache, [&](const auto& pair) { return pair.second == handle; });
}

}  // namespace

bool SoundManager::LoadSoundEntry(std::int32_t kind, std::int32_t id) {
  // No entry, or the kind switched off: nothing to load.
  if (id < 0 || !KindSwitchedOn(kind)) return true;
  if (kind == kSoundBgm && MidiFlag(id) == 1) return false;
  // Spare entries are filled by LoadSoundFile.
  if (id >= g_RunState.soundTypeLimits[static_cast<std::size_t>(kind)]) return true;
  SetLoadSettings(kind);
  auto& entries = EntrySounds[static_cast<std::size_t>(kind)];
  const auto loaded = entries.find(id);
  if (loaded != entries.end() && loaded->second != 0) return true;

  const std::string name = FileName(kind, id);
  const std::string path = g_DataRoot + name;
  DataBuffer file;
  if (!ReadWholeFile(path, file)) {
    const std::string message =
        name.empty()
            ? FormatText(
                  LookupMessage("ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d のファイル名を読み込もうとしましたが空欄です。ファイル名を"
                                "設定してください。"),
                  kind + kFirstSoundDbType, id)
            : FormatText(LookupMessage("ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d:%s が見つかりません"), kind + kFirstSoundDbType, id,
                         path.c_str());
    ReportError(LookupMessage("音声ファイル読み込みエラー"), message, GetEventPositionText());
    return false;
  }
  if (kind != kSoundBgm && (Contains(name, ".mid") || Contains(name, ".MID"))) {
    ReportError(LookupMessage(kind == kSoundBgs ? "音声ファイル読み込みエラー  BGSにMIDIが設定されています"
                                                : "音声ファイル読み込みエラー　SEにMIDIが設定されています"),
                name, GetEventPositionText());
    return false;
  }
  // A file the sound layer cannot decode gives no message.
  const std::int32_t handle = LoadFromImage(file);
  if (handle == -1) return false;
  entries[id] = handle;
  BaseFrequency[handle] = g_SoundCalls.GetFrequency(handle);
  if (kind != kSoundSe) ReadLoopTags(handle, file.bytes().data(), file.bytes().size());
  return true;
}

void SoundManager::LoadSoundFile(const std::string& name, std::int32_t kind, std::int32_t id) {
  const std::string path = g_BaseFolder + name;
  auto& cache = g_SoundFileCache[static_cast<std::size_t>(kind / 2)];
  const bool midi = kind == kSoundBgm && HasMidiEnding(path);
  if (kind == kSoundBgm) SetMidiFlag(id, midi ? 1 : 0);
  if (!midi && cache.count(path) != 0) return;
  if (Contains(path, ".png") || Contains(path, ".PNG") || Contains(path, ".jpg") || Contains(path, ".JPG")) {
    // Reported, then tried all the same.
    ReportError(LookupMessage("音声ファイル読み込みエラー　強制終了の可能性があります"),
                FormatText(LookupMessage("ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」は画像ファイルの可能性があります"), path.c_str()),
                GetEventPositionText());
  }
  DataBuffer file;
  if (!ReadWholeFile(path, file)) {
    ReportError(LookupMessage("音声ファイル読み込みエラー"),
                FormatText(LookupMessage("ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n"), path.c_str()), "");
    return;
  }
  SetLoadSettings(kind);
  if (midi) {
    // The MIDI player keeps its own copy, under the entry + 1.
    g_SoundCalls.MidiAddListFromMemory(file.bytes().data(), static_cast<std::int32_t>(file.bytes().size()),
                                       kListOption, id + 1);
    return;
  }
  if (kind == kSoundBgm) g_SoundCalls.MidiDeleteListItem(id + 1);
  const std::int32_t handle = LoadFromImage(file);
  if (handle == -1) return;
  cache[path] = handle;
  BaseFrequency[handle] = g_SoundCalls.GetFrequency(handle);
  if (kind == kSoundBgm) ReadLoopTags(handle, file.bytes().data(), file.bytes().size());
}

void SoundManager::ReadLoopTags(std::int32_t handle, const std::uint8_t* image, std::size_t size) {
  static constexpr std::string_view kStartTag = "LOOPSTART=";
  static constexpr std::string_view kLengthTag = "LOOPLENGTH=";
  std::int32_t start = 0;
  std::int32_t length = 0;
  for (std::size_t at = 0; at < std::min(kLoopTagSearchBytes, size); ++at) {
    if (TagAt(image, size, at, kStartTag)) start = DigitsAt(image, size, at + kStartTag.size());
    if (TagAt(image, size, at, kLengthTag)) length = DigitsAt(image, size, at + kLengthTag.size());
  }
  if (start != 0) LoopStartSamples[handle] = start;
  if (length != 0) {
    const std::int64_t end = static_cast<std::int64_t>(start) + length;
    LoopEndSamples[handle] =
        static_cast<std::int32_t>(std::min<std::int64_t>(end, std::numeric_limits<std::int32_t>::max()));
  }
}

bool SoundManager::FreeUnusedSounds(bool all) {
  for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(kSoundKindCount); ++kind) {
    const std::int32_t count = EntryCount(kind);
    for (auto& [entry, handle] : EntrySounds[static_cast<std::size_t>(kind)]) {
      if (entry < 0 || entry >= count || handle == 0) continue;
      if (!all) {
        // Only a sound the layer reports playing is in use: a handle that is
        // no longer valid is not.
        if (g_SoundCalls.IsPlaying(handle) > 0) continue;
        const auto& used = SeInstances.handles;
        if (kind == kSoundSe && std::find(used.begin(), used.end(), handle) != used.end()) continue;
      }
      const std::int32_t freed = handle;
      g_SoundCalls.Delete(freed);
      BaseFrequency[freed] = 0;
      handle = 0;
      RemoveCachedHandle(kind, freed);
    }
  }
  if (all) {
    g_SoundCalls.DeleteAll();
    for (auto& cache : g_SoundFileCache) cache.clear();
  } else {
    FreeUnusedCachedSounds();
  }
  return true;
}

// A file played by name keeps its handle in the cache after its spare entry
// has been given to another file: without this it stayed loaded until the
// title.
void SoundManager::FreeUnusedCachedSounds() {
  const auto inUse = [this](std::size_t cacheIndex, std::int32_t handle) {
    const bool music = cacheIndex == 0;
    if (music && (handle == Bgm || handle == OldBgm || handle == Bgs || handle == OldBgs)) return true;
    for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(kSoundKindCount); ++kind) {
      if ((kind != kSoundSe) != music) continue;
      for (const auto& [entry, entryHandle] : EntrySounds[static_cast<std::size_t>(kind)])
        if (entryHandle == handle) return true;
    }
    const auto& instances = SeInstances.handles;
    return !music && std::find(instances.begin(), instances.end(), handle) != instances.end();
  };
  for (std::size_t cacheIndex = 0; cacheIndex < g_SoundFileCache.size(); ++cacheIndex) {
    std::erase_if(g_SoundFileCache[cacheIndex], [&](const auto& pair) {
      const std::int32_t handle = pair.second;
      if (inUse(cacheIndex, handle) || g_SoundCalls.IsPlaying(handle) > 0) return false;
      g_SoundCalls.Delete(handle);
      BaseFrequency[handle] = 0;
      std::erase(ExtraSeHandles, handle);
      return true;
    });
  }
}

void SoundManager::ForgetSoundFileName(const std::string& path) {
  for (auto& cache : g_SoundFileCache) {
    const auto found = cache.find(path);
    if (found == cache.end()) continue;
    g_SoundCalls.Delete(found->second);
    cache.erase(found);
  }
}

std::int32_t SoundManager::CountLoadedSounds() const {
  std::int32_t loaded = 0;
  for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(kSoundKindCount); ++kind) {
    const std::int32_t count = EntryCount(kind);
    for (const auto& [entry, handle] : EntrySounds[static_cast<std::size_t>(kind)])
      loaded += entry >= 0 && entry < count && handle != 0 ? 1 : 0;
  }
  return loaded;
}

bool SoundManager::ResizeSoundFlagLists() {
  MidiFlags.assign(static_cast<std::size_t>(EntryCount(kSoundBgm)) + 2 * kSpareSoundEntries, 0);
  VolumeScale = 2.5;
  return true;
}

void SoundManager::PreloadMidiFiles() {
  if (MidiFlags.empty()) ResizeSoundFlagLists();
  const std::int32_t spareBase = g_RunState.soundTypeLimits[kSoundBgm];
  for (std::int32_t entry = 0; entry < spareBase; ++entry) {
    const std::string name = FileName(kSoundBgm, entry);
    const std::string path = g_BaseFolder + name;
    if (!HasMidiEnding(path)) continue;
    DataBuffer file;
    if (!ReadWholeFile(path, file)) {
      ReportError(LookupMessage("MIDI読み込みエラー"),
                  FormatText(LookupMessage("[初期化]MIDIファイル Type%d-%d:%s が見つかりません\n"),
                             kFirstSoundDbType, entry, name.c_str()),
                  "");
      SetMidiFlag(entry, -1);
      continue;
    }
    if (g_MidiAvailable != 0)
      g_SoundCalls.MidiAddListFromMemory(file.bytes().data(), static_cast<std::int32_t>(file.bytes().size()),
                                         kListOption, entry + 1);
    SetMidiFlag(entry, 1);
  }
  MidiPreloaded = true;
}
