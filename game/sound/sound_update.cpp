// The per-frame sound update: the BGM and BGS fades (and the MIDI player's
// master volume for a MIDI BGM), freeing a sound whose fade-out has ended,
// and starting, stepping and retiring the sound-effect instances.

#include <algorithm>

#include "game/data/files/game_info.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_calls.h"
#include "game/sound/sound_entry.h"
#include "game/sound/sound_manager.h"

using namespace sound_entry;

namespace {

// Game data of this compatibility version and below keeps the old volume
// curve: percentages go to the sound layer unscaled.
constexpr std::int32_t kOldVolumeVersion = 210;
// The MIDI master volume: 0 percent sits 110 below full, 1.27 a percent.
constexpr std::int32_t kMidiVolumeOffset = 110;
constexpr double kMidiVolumeStep = 1.27;
constexpr std::int32_t kMidiVolumeRange = 127;

bool OldVolumeCurve() { return g_GameInfo.value(kGameValueCompatibilityVersion) <= kOldVolumeVersion; }

// One fade's L and N as a fraction: how far it still has to go.
struct Fade {
  std::int32_t left;
  std::int32_t length;
  // start x L div N: the part of the starting volume still in the mix.
  std::int32_t StartShare(std::int32_t start) const {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(start) * left / length);
  }
  double Remaining() const { return static_cast<double>(left) / length; }
  double Done() const { return static_cast<double>(length - left) / length; }
};

std::int32_t Truncated(double value) { return static_cast<std::int32_t>(value); }

// The volume fading out: from `from` down to 0 as the fade runs.
std::int32_t FadingOut(std::int32_t from, const Fade& fade) { return Truncated(from * fade.Remaining()); }

// The MIDI master volume while the old MIDI BGM fades out.
std::int32_t MidiFadeOutVolume(std::int32_t from, const Fade& fade) {
  const double value = (from - kMidiVolumeOffset) * kMidiVolumeStep - kMidiVolumeRange * fade.Done();
  return AdjustVolumeForDataVersion(Truncated(value), 0, kMidiVolumeRange);
}

// Frames left after this frame: -1 once the frame at 0 has run.
std::int32_t NextFadeLeft(std::int32_t left) { return left <= 0 ? -1 : std::max(0, left - g_FrameStep); }

}  // namespace

std::int32_t AdjustVolumeForDataVersion(std::int32_t value, std::int32_t lower, std::int32_t) {
  if (!OldVolumeCurve()) {
    // Below the quiet end the volume falls half as fast.
    return value < -kMidiVolumeOffset ? value + (-kMidiVolumeOffset - value) / 2 : value;
  }
  return value <= lower ? value / 2 : value;
}

void SoundManager::UpdateSounds() {
  VolumeScale = OldVolumeCurve() ? 1.0 : 2.5;

  if (BgmFadeLeft != -1) {
    const Fade fade{BgmFadeLeft, std::max(1, BgmFadeLength)};
    const bool ended = fade.left == 0;
    auto fadeOutOldMidi = [&] {
      g_SoundCalls.MidiSetMasterVolume(MidiFadeOutVolume(OldBgmVolume, fade));
      if (ended) g_SoundCalls.MidiStop(0);
    };
    if (g_SystemState.currentBgm == -1) {
      // Stopping: only the old music fades.
      if (OldBgmIsMidi) {
        fadeOutOldMidi();
      } else if (OldBgm != 0) {
        g_SoundCalls.SetVolume(LayerVolume(FadingOut(OldBgmVolume, fade), VolumeScale), OldBgm);
        if (ended) g_SoundCalls.Stop(OldBgm, 0);
      }
    } else {
      if (OldBgmIsMidi) {
        // One MIDI piece after another: the player simply plays the new one.
        if (!BgmIsMidi) fadeOutOldMidi();
      } else {
        if (OldBgm == Bgm) OldBgm = 0;
        if (OldBgm != 0)
          g_SoundCalls.SetVolume(LayerVolume(FadingOut(OldBgmVolume, fade), VolumeScale), OldBgm);
      }
      if (BgmIsMidi) {
        if ((BgmVolume == 0 || g_SystemState.bgmVolume == 0) && ended) {
          if (g_RunState.soundStartFlag == 0) {
            g_SoundCalls.MidiPause();
            g_RunState.soundStartFlag = 1;
          }
        } else {
          if (g_RunState.soundStartFlag != 0 && BgmVolume != 0) {
            g_RunState.soundStartFlag = 0;
            g_SoundCalls.MidiRestart();
          }
          const double mixed = BgmVolume * fade.Done() + fade.StartShare(BgmStartVolume);
          g_SoundCalls.MidiSetMasterVolume(AdjustVolumeForDataVersion(
              Truncated((mixed - kMidiVolumeOffset) * kMidiVolumeStep), 0, kMidiVolumeRange));
        }
      } else if (Bgm != 0) {
        const std::int32_t mixed = Truncated(BgmVolume * fade.Done()) + fade.StartShare(BgmStartVolume);
        g_SoundCalls.SetVolume(LayerVolume(mixed, VolumeScale), Bgm);
      }
    }
    if (OldBgm != 0 && ended) {
      FreeSoundHandle(kSoundBgm, OldBgm);
      OldBgm = 0;
    }
    BgmFadeLeft = NextFadeLeft(fade.left);
  }

  if (BgsFadeLeft != -1) {
    const Fade fade{BgsFadeLeft, std::max(1, BgsFadeLength)};
    if (OldBgs == Bgs) OldBgs = 0;
    if (OldBgs != 0) g_SoundCalls.SetVolume(LayerVolume(FadingOut(OldBgsVolume, fade), VolumeScale), OldBgs);
    if (Bgs != 0) {
      const std::int32_t mixed = Truncated(BgsVolume * fade.Done() + fade.StartShare(BgsStartVolume));
      g_SoundCalls.SetVolume(LayerVolume(mixed, VolumeScale), Bgs);
    }
    if (fade.left == 0) {
      FreeSoundHandle(kSoundBgs, OldBgs);
      OldBgs = 0;
    }
    BgsFadeLeft = NextFadeLeft(fade.left);
  }

  for (std::int32_t i = 0; i < static_cast<std::int32_t>(SeInstances.size()); ++i) {
    auto at = static_cast<std::size_t>(i);
    const std::int32_t handle = SeInstances.handles[at];
    if (g_SoundCalls.IsPlaying(handle) <= 0) g_SoundCalls.Stop(handle, 0);
    if (SeInstances.delays[at] == 0) {
      if (handle != -1) {
        g_SoundCalls.Play(handle, 1, 1);
      } else {
        // A stop request: later instances wait for the next frame.
        StopSoundEffects(SeInstances.tags[at]);
        return;
      }
    }
    if (SeInstances.delays[at] < 0 && g_SoundCalls.IsPlaying(handle) <= 0) {
      FreeSoundHandle(kSoundSe, handle);
      if (SeInstances.tags[at] != 0) g_SoundCalls.Delete(handle);
      SeInstances.Remove(at);
      --i;
    }
    if (i >= 0) {
      // After a removal this steps the instance before it a second time.
      at = static_cast<std::size_t>(i);
      std::int32_t& delay = SeInstances.delays[at];
      delay = delay <= 0 ? -1 : std::max(0, delay - g_FrameStep);
    }
  }
}
