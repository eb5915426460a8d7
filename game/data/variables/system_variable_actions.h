#pragma once
// The system variables that act on the running engine when written or work
// out their value when read, by the part of the engine they reach. Each
// function serves the numbers its comment names; `state` is the system state
// of the store that asks.

#include <cstdint>

struct SystemState;

// T, the tile size in pixels, and M, the screen magnification.
std::int32_t TileSize();
std::int32_t ScreenZoom();

// 95 and 97: the volume of the current BGM or BGS; a write starts a short
// fade of the sound manager's volume to it, scaled by the master volume.
void WriteCurrentSoundVolume(const SystemState& state, bool bgs, std::int32_t value);
// 96 and 98: the frequency of the current BGM or BGS in percent.
std::int32_t ReadSoundFrequency(bool bgs);
void WriteSoundFrequency(bool bgs, std::int32_t value);
// 100 and 101: the BGM or BGS master volume; the live state also fades the
// current sound to it.
void WriteMasterVolume(SystemState& state, bool bgs, std::int32_t value);

// 104 and 105: the map scroll in pixels; only the live state writes it.
std::int32_t ReadMapScroll(bool vertical);
void WriteMapScroll(const SystemState& state, bool vertical, std::int32_t value);

// 71 and 72: the mouse in game pixels; a write moves the cursor.
std::int32_t ReadMousePosition(bool vertical);
void WriteMousePosition(bool vertical, std::int32_t value);
// 74: the cursor shown or hidden; the cursor follows the setting while the
// game window is active and the mouse is inside it.
void WriteCursorShown(SystemState& state, std::int32_t value);
void ApplyCursorVisibility(const SystemState& state);

// 137 and 138: the window size in percent and the window mode.
std::int32_t ReadWindowSize();
void WriteWindowSize(std::int32_t value);
std::int32_t ReadWindowMode();
void WriteWindowMode(const SystemState& state, std::int32_t value);

// 76-82: the daylight-saving flag and the clock's calendar fields.
std::int32_t ReadClock(std::int32_t number);

// 84, 85, 116, 117, 118, 119: what the game runs on.
std::int32_t ReadScreenSizeCode();
std::int32_t ReadSoftwareRendering();
std::int32_t ReadAvailableMemoryMiB();
