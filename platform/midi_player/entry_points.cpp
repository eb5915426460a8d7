/*
 * Passes the MIDI library's flat calls on to one process-wide SynthPlayer, which ProcessAttach
 * makes from the soundfont found and ProcessDetach destroys. Without a player, calls that depend
 * on it answer an error or zero, or do nothing. Items can be listed before the device is opened,
 * but GGS4Play also needs the flag set by GGS4OpenDevice. Both file forms meet in AddFile, which
 * reads the whole file and hands its bytes to the same AddItem as the memory form.
 */
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/midi_player/midi_player.h"
#include "platform/midi_player/soundfont.h"
#include "platform/midi_player/synth_player.h"
#include "platform/win32/files/path.h"
#include "platform/win32/system/codepage.h"

namespace midi_player {
namespace {

constexpr std::int32_t kListOption = 1;
constexpr std::int32_t kPlayLooped = 1;

// The synthesiser while the library is loaded. Entry points run on the
// game's thread only.
std::unique_ptr<SynthPlayer>& Player() {
  // Built on first use and null until ProcessAttach fills it, so callers test it before each use.
  static std::unique_ptr<SynthPlayer> player;
  return player;
}

// Says whether GGS4Play may start a tune; kept apart from the player, which exists from attach on.
bool g_DeviceOpen = false;
std::int32_t g_MasterPitch = 0;

// Writes `words` as the record's first 32-bit words and zeroes the rest.
template <std::size_t N>
void WriteRecord(void* record, std::int32_t size, const std::array<std::int32_t, N>& words) {
  // Clears all `size` bytes the caller claims, not just the known words. Callers must have checked
  // that `size` covers the N words, or the copy would run past the record.
  std::memset(record, 0, static_cast<std::size_t>(size));
  std::memcpy(record, words.data(), sizeof(words));
}

std::int32_t AddFile(const char* windowsPath, std::int32_t option, std::int32_t item) {
  if (Player() == nullptr) return kNotReady;
  if (windowsPath == nullptr || option != kListOption) return kBadArgument;
  const std::optional<std::string> path = win32::ResolvePath(windowsPath);
  if (!path) return kBadFile;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return kBadFile;
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // yields an empty image, which AddItem refuses, giving kBadFile.
  const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  return Player()->AddItem(item, image.data(), image.size()) ? kOk : kBadFile;
}

// The game can only say that the player library is missing; on this
// system that means no soundfont, and the user reads why here.
void ReportNoMidi(const std::string& cause) {
  std::fprintf(stderr, "MIDI music is off: %s.\n", cause.c_str());
}

}  // namespace

std::int32_t GGS4OpenDevice(std::int32_t, std::int32_t) {
  if (Player() == nullptr) return kNotReady;
  // Does nothing when already open, so a repeated call also answers kOk.
  Player()->Open();
  g_DeviceOpen = true;
  return kOk;
}

void GGS4CloseDevice() {
  // Stops the tune as well, but the list stays and can be played after reopening.
  if (Player() != nullptr) Player()->Close();
  g_DeviceOpen = false;
}

std::int32_t GGS4AddDlsW(const char16_t*) { return kUnsupported; }

std::int32_t GGS4AddDlsA(const char*) { return kUnsupported; }

std::int32_t GGS4Play(std::int32_t option, std::int32_t item, std::int32_t startMs, std::int32_t reserved,
                      std::int32_t keyShift) {
  if (Player() == nullptr || !g_DeviceOpen) return kNotReady;
  // Bad arguments are turned away before the player is touched, so a running tune goes on. An
  // unknown item is found out only inside Play, after the running tune has been stopped.
  if ((option != 0 && option != kPlayLooped) || reserved != 0 || startMs < 0) return kBadArgument;
  return Player()->Play(item, startMs, keyShift, option == kPlayLooped) ? kOk : kNoSuchItem;
}

void GGS4Stop(std::int32_t) {
  if (Player() != nullptr) Player()->Stop();
}

void GGS4Pause() {
  if (Player() != nullptr) Player()->Pause();
}

void GGS4Restart() {
  // Lifts a pause; the tune goes on from where it stood, not from its beginning.
  if (Player() != nullptr) Player()->Restart();
}

void GGS4SetMasterTempo(float tempo) {
  // Zero, negative and NaN factors are ignored; a valid one applies at once and to later tunes.
  if (Player() != nullptr) Player()->SetTempo(tempo);
}

void GGS4SetMasterVolume(std::int32_t volume) {
  // Clamped to -127..0 and squared into a gain: -64 gives (63/127)², about 0.25, and -127 is
  // silence.
  if (Player() != nullptr) Player()->SetVolume(volume);
}

void GGS4SetMasterPitch(std::int32_t pitch) { g_MasterPitch = pitch; }

void GGS4GetPlayerStatus(void* record, std::int32_t size) {
  if (Player() == nullptr || record == nullptr || size < kStatusRecordSize) return;
  const PlayerStatus status = Player()->Status();
  WriteRecord<5>(record, size,
                 {static_cast<std::int32_t>(status.state), status.item, status.positionMs, status.tick, 0});
}

std::int32_t GGS4AddListFromFileW(const char16_t* path, std::int32_t option, std::int32_t item) {
  if (path == nullptr) return kBadArgument;
  std::u16string wide(path);
  // The first call only measures and the second fills the buffer. The length is passed explicitly,
  // so no terminator is counted; std::string supplies its own.
  const int bytes = win32::WideCharToMultiByte(932, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr,
                                               0, nullptr, nullptr);
  if (bytes <= 0 && !wide.empty()) return kBadFile;
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  win32::WideCharToMultiByte(932, 0, wide.c_str(), static_cast<int>(wide.size()), narrow.data(), bytes,
                             nullptr, nullptr);
  return AddFile(narrow.c_str(), option, item);
}

std::int32_t GGS4AddListFromFileA(const char* path, std::int32_t option, std::int32_t item) {
  return AddFile(path, option, item);
}

std::int32_t GGS4AddListFromMemory(const void* image, std::int32_t size, std::int32_t option,
                                   std::int32_t item) {
  if (Player() == nullptr) return kNotReady;
  // A negative size must be refused here, because the cast to size_t below would make it huge.
  if (image == nullptr || size <= 0 || option != kListOption) return kBadArgument;
  return Player()->AddItem(item, static_cast<const std::uint8_t*>(image), static_cast<std::size_t>(size))
             ? kOk
             : kBadFile;
}

void GGS4DeleteListItem(std::int32_t item) {
  // A tune already playing goes on, since it runs on its own copy of the image and timing.
  if (Player() != nullptr) Player()->DeleteItem(item);
}

void GGS4ClearList() {
  if (Player() != nullptr) Player()->ClearItems();
}

std::int32_t GGS4EnumList() { return Player() != nullptr ? Player()->ItemCount() : 0; }

std::int32_t GGS4GetSmfInformation(void* record, std::int32_t size, std::int32_t item) {
  if (Player() == nullptr) return kNotReady;
  if (record == nullptr || size < kInformationRecordSize) return kBadArgument;
  SmfTiming timing;
  if (!Player()->Timing(item, &timing)) return kNoSuchItem;
  // Casting a double beyond the int range is undefined, so long lengths stop at 2147483647. No
  // lower bound is needed, as the lengths are never negative.
  const auto clampToInt = [](double value) {
    return static_cast<std::int32_t>(std::min<double>(value, INT32_MAX));
  };
  WriteRecord<5>(record, size,
                 {clampToInt(static_cast<double>(timing.lengthTicks())),
                  clampToInt(timing.TicksToMs(timing.lengthTicks())), timing.ticksPerQuarter(),
                  timing.trackCount(), timing.format()});
  return kOk;
}

bool ProcessAttach() {
  // A repeated attach keeps the present player and its list.
  if (Player() != nullptr) return true;
  const std::optional<std::string> soundFont = FindSoundFont();
  if (!soundFont) {
    ReportNoMidi(DescribeMissingSoundFont());
    return false;
  }
  Player() = SynthPlayer::Create(*soundFont);
  if (Player() == nullptr) ReportNoMidi("the synthesiser could not load the soundfont " + *soundFont);
  return Player() != nullptr;
}

void ProcessDetach() {
  // The player's destructor closes it first, which takes it out of the mixer before the
  // synthesiser is freed.
  Player().reset();
  g_DeviceOpen = false;
  g_MasterPitch = 0;
}

}  // namespace midi_player
