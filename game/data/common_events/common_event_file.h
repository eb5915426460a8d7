#pragma once
// The stored forms of common events.
//
// CommonEvent.dat:
//   0   10 bytes  data-file header, kind 'C' when plain; otherwise the rest
//                 of the file is scrambled
//   10  byte      0x8F
//   11  int32     record count N, then N stored common events
//   end byte      0x8F
//
// An exported .common file: int32 magic 0x030C386C, int32 N, N stored common
// events; no header, no scrambling, no end marker.
//
// A stored common event: begin byte, id, trigger byte, start-condition
// variable and value, two setting bytes, name, command list, setting bytes
// (with the setting text when there are any), then up to five generations
// of later fields, each opened by a marker byte (see ReadCommonEvent).
//
// Every read is bounded by the data: a count the rest of the file cannot
// hold, a text longer than the stored form allows or a record without
// commands marks the file damaged.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/common_events/common_event.h"
#include "game/data/files/data_buffer.h"
#include "game/data/files/data_file_header.h"

inline constexpr std::uint8_t kCommonEventFileMarker = 0x8F;
inline constexpr std::int32_t kCommonExportMagic = 0x030C386C;
inline constexpr char kCommonEventFileName[] = "BasicData/CommonEvent.dat";

// Generation markers: the byte after the setting text, and each later one.
inline constexpr std::uint8_t kGenerationMarkerFirst = 0x8E;
inline constexpr std::uint8_t kGenerationMarkerLast = 0x92;

// The longest texts the stored form holds, in bytes.
inline constexpr std::size_t kMaxCommonEventTextBytes = 511;
inline constexpr std::size_t kMaxSelfVariableNameBytes = 255;
inline constexpr std::size_t kMaxSecondExtraTextBytes = 2047;

// The fewest bytes a stored common event takes (a record that stops at the
// first generation marker, with empty texts).
inline constexpr std::int32_t kMinStoredCommonEventSize = 29;

// Reads one stored common event at the buffer's position into `record`.
// Fields that the stored generation does not reach keep what the record held.
// A generation marker outside the accepted values is shown in a message box
// and reading goes on. False when the buffer is damaged.
bool ReadCommonEvent(DataBuffer& buffer, CommonEventRecord& record);

// The parse of LoadCommonEvents over a file already in `buffer`, check byte
// compared. False, after the damaged-file message, when a marker around the
// records is wrong or the data is damaged (a wrong closing marker leaves the
// records read in the list).
bool ParseCommonEventData(CommonEventList& list, DataBuffer& buffer, const std::string& path);

// Reads `dataRoot` + `fileName` into the list; true when read. A missing file
// is shown in a message box and leaves the list as it was.
bool LoadCommonEvents(CommonEventList& list, const std::string& dataRoot,
                      const std::string& fileName = kCommonEventFileName);

// Reads an exported .common file: its record count, or -1 when the file
// cannot be opened, its magic is wrong or it is damaged (the list is then
// unchanged). With `apply` the list grows to at least firstIndex + N and the
// records go to firstIndex, firstIndex + 1, ... with ids set to match.
std::int32_t LoadCommonEventFile(CommonEventList& list, const std::string& path, std::int32_t firstIndex,
                                 bool apply);
// The same over bytes already in `buffer`.
std::int32_t ParseCommonEventFile(CommonEventList& list, DataBuffer& buffer, std::int32_t firstIndex,
                                  bool apply);
