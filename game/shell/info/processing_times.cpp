/*
 * Holds the shared frame-time history, all zeros until times are stored.
 */
#include "game/shell/info/processing_times.h"

ProcessingTimeHistory g_ProcessingTimes;
