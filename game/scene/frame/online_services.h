#pragma once
// What the frame loop does for the services outside the game: the internet
// command's transfer and the game platform's achievements and statistics.

// Publishes the running transfer's progress and notices its end.
void UpdateDownloadProgress();

// The game platform's callbacks and the statistics' pending work, once per
// pass of the frame loop; nothing without the platform.
void RunPlatformCallbacks();
