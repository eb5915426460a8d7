#pragma once
// Reading Game.dat into g_GameInfo.
//
// Game.dat, after its 10-byte header (scrambled without a compared check
// byte, see data_file_header.h), holds: an int32 count and that many setting
// bytes; an int32 count and that many stored texts; the int32 offset of a
// marker byte that must be 0xC2; the int32 length L of the scattered text;
// an int32 count and that many int16 values; the int32 offsets of two tables
// of L uint16 each. Character i of the scattered text (text 2) is the byte at
// file offset (a[i] + b[i]) mod 65536. Offsets count from the file start.

#include <string>

// Fills g_GameInfo from the file at `path`, sets g_Language and
// g_TextCharset from it, and completes the values that depend on others
// (MIDI always on, speeds at least 1, the screen size from the tile size).
// `warn` enables the start-up message boxes. False, with g_GameInfo as it
// was, when the file cannot be opened or is damaged beyond reading (it ends
// early, or a count, length or offset points outside it); a damaged file is
// reported through the error report. A wrong marker byte is reported and
// the file is still taken.
bool LoadGameInfo(const std::string& path, bool warn);

// Whether `path` opens through the file API with the archive settings in
// force. Makes the program's folder the current directory first (it stays
// so).
bool ProbeArchiveKey(const std::string& path);
