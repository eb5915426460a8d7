// Plays a sound file (Ogg Vorbis, Opus or WAVE) through the layer's sound
// system, which reaches SDL's default audio device through the WASAPI
// stand-in, and returns when it has ended:
//
//   build/release/tools/ogg_play/ogg_play path/to/music.ogg [seconds]
//
// With a number of seconds the sound loops and stops after that long.
// Without a second processor for the stream thread, this program runs the
// stream update itself, as the message pump would.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/core/threads/RzThread.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/system/RzSound.h"

namespace {

constexpr int kPassMs = 10;

std::u16string Wide(const char* text) {
  std::u16string out;
  for (const char* p = text; *p != 0; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [seconds]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 0;
  RuZiv::WinApi_EnsureBound();
  RuZiv::g_WinApi.CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED);
  if (RuZiv::Sound_InitializeSystem() != 0) {
    std::fprintf(stderr, "The sound output could not be started.\n");
    return 1;
  }
  RuZiv::Sound_SetLoadDataType(RuZiv::kSoundDataStreamMemory);
  const RuZiv::ObjectHandle sound = RuZiv::Sound_LoadFileWide(Wide(argv[1]).c_str());
  int status = 0;
  if (sound == -1) {
    std::fprintf(stderr, "%s could not be loaded (see Log.txt).\n", argv[1]);
    status = 1;
  } else {
    RuZiv::Sound_Play(sound, seconds > 0 ? RuZiv::kSoundPlayLoop : RuZiv::kSoundPlayBackground, 1);
    std::printf("Playing %s: %lld ms\n", argv[1], static_cast<long long>(RuZiv::Sound_GetTotalTimeMs(sound)));
    for (int elapsed = 0; RuZiv::Sound_IsPlaying(sound) == 1; elapsed += kPassMs) {
      if (seconds > 0 && elapsed >= seconds * 1000) RuZiv::Sound_Stop(sound, 0);
      RuZiv::Sound_UpdateStreams();
      RuZiv::SysThread_Sleep(kPassMs);
    }
  }
  RuZiv::Sound_TerminateSystem();
  RuZiv::g_WinApi.CoUninitialize();
  return status;
}
