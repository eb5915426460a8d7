#pragma once
// The output back end: brings the output up when the sound system starts
// (WASAPI with the own mixer first, DirectSound when WASAPI cannot start),
// runs the stream thread that keeps stream sounds and soft-sound players
// filled, and takes everything down at the end.

#include <atomic>
#include <cstdint>

namespace RuZiv {

// The stream thread's stop handshake.
enum StreamThreadControl : std::int32_t {
  kStreamThreadRun = 0,
  kStreamThreadStopRequested = 1,
  kStreamThreadStopped = 2,
};

struct SoundOutputState {
  // Null while no output runs; the DirectSound interface while DirectSound
  // is the output; kWasapiOutputMarker while WASAPI runs.
  void* outputStarted;
  // Set by a failed WASAPI start and never cleared: from then on the
  // output is DirectSound.
  std::int32_t wasapiUnavailable;
  void* streamThread;
  // Written by the main thread (stop request) and the stream thread
  // (stopped); both poll it.
  std::atomic<std::int32_t> streamThreadControl;
};

extern SoundOutputState g_SoundOutput;

void* const kWasapiOutputMarker = reinterpret_cast<void*>(1);

// 0, or -1 when no output could be started or one already runs.
int Sound_Win_InitializeOutput();
// Stops and releases the running output. 0.
int Sound_Win_ShutdownOutput();
// 1 while an output runs, else 0.
int Sound_Win_IsOutputStarted();
// Starts the stream thread on a machine with more than one logical
// processor (with one the message pump does its work). 0.
int Sound_Win_StartStreamThread();
// Stops the stream thread and waits until it has left, pumping window
// messages meanwhile. 0.
int Sound_Win_StopStreamThread();
// The window procedure forwards the MCI notification here; no MCI device
// is ever opened, so nothing happens. 0.
int Sound_Win_OnMidiNotify();

}  // namespace RuZiv
