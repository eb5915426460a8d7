/*
 * Defines the shared download state, which starts at 0.
 */
#include "game/shell/files/download.h"

std::int32_t g_DownloadState = 0;

void StopDownload() {}
