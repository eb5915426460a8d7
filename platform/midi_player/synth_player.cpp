#include "platform/midi_player/synth_player.h"

#include <algorithm>

namespace midi_player {
namespace {

// The synthesiser starts at this rate and follows the output's rate from
// its first mixing pass on.
constexpr double kInitialRate = 44100.0;
// General MIDI's drum channel (channel 10), which a key shift leaves alone.
constexpr int kDrumChannel = 9;
constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
constexpr int kKeyPressure = 0xA0;
constexpr std::int32_t kSilentVolume = -127;
constexpr std::int32_t kMaxKeyShift = 24;
// FluidSynth's own default (0.2) leaves a General MIDI tune some 25 dB under
// full scale, far quieter than the game's recorded music; the layer's
// limiter catches what a dense passage adds beyond full scale.
constexpr double kSynthGain = 0.5;

// FluidSynth writes its warnings to the standard error stream; a game has
// nobody reading it.
void QuietLibraryLog() {
  static const bool quiet = [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
      fluid_set_log_function(level, nullptr, nullptr);
    return true;
  }();
  (void)quiet;
}

}  // namespace

std::unique_ptr<SynthPlayer> SynthPlayer::Create(const std::string& soundFont) {
  QuietLibraryLog();
  std::unique_ptr<SynthPlayer> player(new SynthPlayer);
  player->settings_ = new_fluid_settings();
  if (player->settings_ == nullptr) return nullptr;
  // The player's clock is the samples rendered, not the wall clock.
  fluid_settings_setstr(player->settings_, "player.timing-source", "sample");
  fluid_settings_setnum(player->settings_, "synth.sample-rate", kInitialRate);
  fluid_settings_setint(player->settings_, "synth.lock-memory", 0);
  fluid_settings_setnum(player->settings_, "synth.gain", kSynthGain);
  player->synth_ = new_fluid_synth(player->settings_);
  if (player->synth_ == nullptr) return nullptr;
  if (fluid_synth_sfload(player->synth_, soundFont.c_str(), 1) == FLUID_FAILED) return nullptr;
  player->rate_ = static_cast<std::uint32_t>(kInitialRate);
  return player;
}

SynthPlayer::~SynthPlayer() {
  Close();
  if (synth_ != nullptr) delete_fluid_synth(synth_);
  if (settings_ != nullptr) delete_fluid_settings(settings_);
}

void SynthPlayer::Open() {
  {
    std::lock_guard lock(mutex_);
    if (open_) return;
    open_ = true;
  }
  mmdevice::AddMixSource(this);
}

void SynthPlayer::Close() {
  {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    open_ = false;
  }
  mmdevice::RemoveMixSource(this);
  Stop();
}

bool SynthPlayer::AddItem(std::int32_t item, const std::uint8_t* image, std::size_t size) {
  std::optional<SmfTiming> timing = SmfTiming::Read(image, size);
  if (!timing) return false;
  std::lock_guard lock(mutex_);
  items_[item] = Item{std::vector<std::uint8_t>(image, image + size), *timing};
  return true;
}

void SynthPlayer::DeleteItem(std::int32_t item) {
  std::lock_guard lock(mutex_);
  items_.erase(item);
}

void SynthPlayer::ClearItems() {
  std::lock_guard lock(mutex_);
  items_.clear();
}

std::int32_t SynthPlayer::ItemCount() {
  std::lock_guard lock(mutex_);
  return static_cast<std::int32_t>(items_.size());
}

bool SynthPlayer::Timing(std::int32_t item, SmfTiming* timing) {
  std::lock_guard lock(mutex_);
  const auto found = items_.find(item);
  if (found == items_.end()) return false;
  *timing = found->second.timing;
  return true;
}

bool SynthPlayer::Play(std::int32_t item, std::int32_t startMs, std::int32_t keyShift, bool loop) {
  std::lock_guard lock(mutex_);
  StopLocked();
  const auto found = items_.find(item);
  if (found == items_.end()) return false;
  const std::vector<std::uint8_t>& image = found->second.image;
  player_ = new_fluid_player(synth_);
  if (player_ == nullptr) return false;
  fluid_player_set_playback_callback(player_, OnEvent, this);
  // The player copies the image.
  if (fluid_player_add_mem(player_, image.data(), image.size()) != FLUID_OK) {
    StopLocked();
    return false;
  }
  fluid_player_set_loop(player_, loop ? -1 : 1);
  fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
  playingTiming_ = found->second.timing;
  playingItem_ = item;
  keyShift_ = std::clamp(keyShift, -kMaxKeyShift, kMaxKeyShift);
  startTick_ = startMs > 0 ? playingTiming_.MsToTicks(startMs) : 0;
  rendered_ = false;
  // The player takes a seek only before it plays; its first step then starts
  // there (sounding no note before it).
  if (startTick_ > 0)
    fluid_player_seek(player_, static_cast<int>(std::min<std::int64_t>(startTick_, INT32_MAX)));
  fluid_player_play(player_);
  return true;
}

void SynthPlayer::StopLocked() {
  paused_ = false;
  playingItem_ = 0;
  if (player_ == nullptr) return;
  fluid_player_stop(player_);
  delete_fluid_player(player_);
  player_ = nullptr;
  fluid_synth_all_sounds_off(synth_, -1);
}

void SynthPlayer::Stop() {
  std::lock_guard lock(mutex_);
  StopLocked();
}

void SynthPlayer::Pause() {
  std::lock_guard lock(mutex_);
  if (player_ != nullptr) paused_ = true;
}

void SynthPlayer::Restart() {
  std::lock_guard lock(mutex_);
  paused_ = false;
}

void SynthPlayer::SetTempo(float factor) {
  std::lock_guard lock(mutex_);
  if (!(factor > 0.0f)) return;
  tempo_ = factor;
  if (player_ != nullptr) fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
}

void SynthPlayer::SetVolume(std::int32_t volume) {
  const double level =
      (std::clamp(volume, kSilentVolume, 0) - kSilentVolume) / static_cast<double>(-kSilentVolume);
  std::lock_guard lock(mutex_);
  gain_ = static_cast<float>(level * level);
}

PlayerStatus SynthPlayer::Status() {
  std::lock_guard lock(mutex_);
  PlayerStatus status;
  if (player_ == nullptr || fluid_player_get_status(player_) == FLUID_PLAYER_DONE) return status;
  status.state = paused_ ? PlayState::kPaused : PlayState::kPlaying;
  status.item = playingItem_;
  const std::int64_t tick = rendered_ ? fluid_player_get_current_tick(player_) : startTick_;
  status.tick = static_cast<std::int32_t>(std::min<std::int64_t>(tick, INT32_MAX));
  status.positionMs = static_cast<std::int32_t>(playingTiming_.TicksToMs(tick));
  return status;
}

void SynthPlayer::AddTo(float* stereo, std::uint32_t frames, std::uint32_t rate) {
  std::lock_guard lock(mutex_);
  if (!open_ || paused_ || frames == 0) return;
  if (player_ == nullptr && fluid_synth_get_active_voice_count(synth_) == 0) return;
  if (rate != rate_ && rate > 0) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Deprecated in favour of making the synthesiser anew, which would load
    // the soundfont again; the output's rate is known only now.
    fluid_synth_set_sample_rate(synth_, static_cast<float>(rate));
#pragma GCC diagnostic pop
    rate_ = rate;
  }
  left_.resize(frames);
  right_.resize(frames);
  fluid_synth_write_float(synth_, static_cast<int>(frames), left_.data(), 0, 1, right_.data(), 0, 1);
  rendered_ = true;
  for (std::uint32_t i = 0; i < frames; ++i) {
    stereo[2 * i] += gain_ * left_[i];
    stereo[2 * i + 1] += gain_ * right_[i];
  }
}

int SynthPlayer::OnEvent(void* data, fluid_midi_event_t* event) {
  auto* self = static_cast<SynthPlayer*>(data);
  const int type = fluid_midi_event_get_type(event);
  const bool keyed = type == kNoteOn || type == kNoteOff || type == kKeyPressure;
  if (self->keyShift_ != 0 && keyed && fluid_midi_event_get_channel(event) != kDrumChannel) {
    const int key = fluid_midi_event_get_key(event) + self->keyShift_;
    // A note shifted off the keyboard is not played.
    if (key < 0 || key > 127) return FLUID_OK;
    fluid_midi_event_set_key(event, key);
  }
  return fluid_synth_handle_midi_event(self->synth_, event);
}

}  // namespace midi_player
