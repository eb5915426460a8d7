#pragma once
// The stored form of a map's header and events, piece by piece. Each reader
// takes its fields at the buffer's position and advances it; each writer
// mirrors its reader field for field.
//
//   header:  name (stored string), tile set, width, height, event count (int32)
//   event:   byte 0x6F; int32 12345, id, name, x, y, page count P, int32 K
//            and K setting bytes; P pages; byte 0x70
//   page:    byte 0x79; graphic; conditions; move route; command list; int32
//            K and K setting bytes; byte 0x7A
//   graphic: int32 number, file name, direction, pattern, opacity, blend mode
//   conditions: trigger byte, 4 operator bytes, 4 x int32 variable IDs,
//            4 x int32 values
//
// The begin and end bytes and the 12345 are not checked. The map name, event
// names and graphic file names hold at most 511 bytes (a stored length up to
// 512): a longer one marks the buffer damaged, and so does a stored length of
// 0, a negative count or a page without commands (stored_event_command.h).

#include <cstdint>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/data/map/map_data.h"

// The longest name the stored form allows, terminating zero included.
inline constexpr std::int32_t kMaxStoredNameLength = 512;

void ReadMapHeader(DataBuffer& buffer, MapHeader& header);
void ReadMapEventHeader(DataBuffer& buffer, MapEventData& event);
// Reads the event's pages into its first page and new pages appended after
// it; with a page count of 0 the event keeps its one default page, whose
// command list is ended too.
void ReadMapEvent(DataBuffer& buffer, MapEventData& event);
// The commands end with CmdEndOfList (EndCommandList); the setting bytes grow
// to the stored count and otherwise keep their size.
void ReadEventPage(DataBuffer& buffer, EventPage& page);
void ReadPageGraphic(DataBuffer& buffer, PageGraphic& graphic);
void ReadPageConditions(DataBuffer& buffer, PageConditions& conditions);

// Counts are taken from the lists (`eventCount` from the map's event list);
// names longer than 511 bytes are cut. So that a written map reads back as
// it was, a page's command list that does not end in CmdEndOfList is
// written with one after it, and an event whose page count is 0 (as the
// reader holds one stored without pages) is written without pages.
void WriteMapHeader(DataWriter& writer, const MapHeader& header, std::int32_t eventCount);
void WriteMapEventHeader(DataWriter& writer, const MapEventData& event);
void WriteMapEvent(DataWriter& writer, const MapEventData& event);
void WriteEventPage(DataWriter& writer, const EventPage& page);
void WritePageGraphic(DataWriter& writer, const PageGraphic& graphic);
void WritePageConditions(DataWriter& writer, const PageConditions& conditions);

// Whether the event is written without anything cut, and has a page (the
// reader gives every event one).
bool FitsStoredForm(const MapEventData& event);
bool NameFitsStoredForm(const std::string& name);
