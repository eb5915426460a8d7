#pragma once
// The internet download of event commands, run on a thread of its own. So
// far only its state value and its stop: downloads start with the internet
// commands.

#include <cstdint>

// The download worker's state; -1 after a stop.
extern std::int32_t g_DownloadState;

// When a download still runs, ends it and sets the state to -1. No download
// runs yet, so there is nothing to stop.
void StopDownload();
