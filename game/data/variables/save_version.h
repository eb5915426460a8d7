#pragma once
// The format version of the save data being read or written. Readers of
// save data, and the database readers while it stands below the version
// that brought the current control codes, pick older layouts by it.

#include <cstdint>
#include <string>

// The version this system writes.
inline constexpr std::int16_t kSaveFormatVersion = 136;
// Saves before this version store texts with an int16 byte count.
inline constexpr std::int16_t kFirstSaveVersionWithLongStrings = 111;
// Saves before this version hold texts with control codes in the old
// two-byte form (control_code_text.h).
inline constexpr std::int16_t kFirstSaveVersionWithCurrentControlCodes = 125;

// kSaveFormatVersion while a save is written, the stored version while one is
// read; it keeps that value between saves and loads, and is 0 before the
// first of either in a run.
extern std::int16_t g_SaveVersion;

// `text` with its control codes in the current form: upgraded while
// g_SaveVersion is below kFirstSaveVersionWithCurrentControlCodes (as it is
// before any save was read or written), as it is otherwise.
std::string TextWithCurrentControlCodes(std::string text);
