#pragma once
// The MIDI player behind the library's entry points: a FluidSynth
// synthesiser with a General MIDI soundfont, the list of MIDI files handed
// over (each a copy kept under its item number) and the file playing. Its
// sound joins the process's one output as a mix source; the player's clock
// is the samples rendered, so a pause or a slow device holds the music in
// step with what is heard.
//
// The game thread calls the public functions; the mixing thread calls
// AddTo. One lock guards everything.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fluidsynth.h>

#include "platform/midi_player/smf_timing.h"
#include "platform/mmdevice/mix_sources.h"

namespace midi_player {

enum class PlayState : std::int32_t { kStopped = 0, kPlaying = 1, kPaused = 2 };

struct PlayerStatus {
  PlayState state = PlayState::kStopped;
  std::int32_t item = 0;
  std::int32_t positionMs = 0;
  std::int32_t tick = 0;
};

class SynthPlayer final : public mmdevice::MixSource {
 public:
  // Null when the synthesiser cannot be made or the soundfont not loaded.
  static std::unique_ptr<SynthPlayer> Create(const std::string& soundFont);
  ~SynthPlayer() override;

  // Joins the output; a second open changes nothing.
  void Open();
  // Leaves the output and stops the music.
  void Close();

  // False when the image is not a MIDI file the synthesiser can play.
  bool AddItem(std::int32_t item, const std::uint8_t* image, std::size_t size);
  void DeleteItem(std::int32_t item);
  void ClearItems();
  std::int32_t ItemCount();
  // The item's timing; false when there is no such item.
  bool Timing(std::int32_t item, SmfTiming* timing);

  // Replaces whatever plays by `item` from `startMs`, transposed by
  // `keyShift` semitones (the drum channel is not transposed); false, with
  // the music stopped, when there is no such item.
  bool Play(std::int32_t item, std::int32_t startMs, std::int32_t keyShift, bool loop);
  void Stop();
  // A pause holds the synthesiser where it is, sounding notes included.
  void Pause();
  void Restart();
  // 1.0 is the file's own tempo; applies to what plays and what follows.
  void SetTempo(float factor);
  // -127 silent .. 0 full; as a MIDI volume, the level goes with the square
  // of (volume + 127) / 127.
  void SetVolume(std::int32_t volume);
  PlayerStatus Status();

  void AddTo(float* stereo, std::uint32_t frames, std::uint32_t rate) override;

 private:
  SynthPlayer() = default;
  void StopLocked();
  static int OnEvent(void* self, fluid_midi_event_t* event);

  std::mutex mutex_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  // A file handed over, with its timing read once.
  struct Item {
    std::vector<std::uint8_t> image;
    SmfTiming timing;
  };
  std::map<std::int32_t, Item> items_;
  std::int32_t playingItem_ = 0;
  SmfTiming playingTiming_;
  std::int32_t keyShift_ = 0;
  // Where the music starts; the position until the first pass renders.
  std::int64_t startTick_ = 0;
  bool rendered_ = false;
  bool paused_ = false;
  bool open_ = false;
  float tempo_ = 1.0f;
  float gain_ = 1.0f;
  std::uint32_t rate_ = 0;
  std::vector<float> left_;
  std::vector<float> right_;
};

}  // namespace midi_player
