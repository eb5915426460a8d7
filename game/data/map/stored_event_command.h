#pragma once
// The stored form of event commands and command lists, the same in map
// files, CommonEvent.dat and exported common-event files:
//
//   command: signed count byte n (0-127), n x int32 (the first the code);
//            indent (signed byte); signed count byte m (0-127), m stored
//            strings; route flag (signed byte): 1 or more, one stored move
//            route follows; 0 or negative, none
//   list:    int32 command count C, C commands
//
// Every read is bounded by the buffer; a command the buffer cannot hold, or
// with a negative count, marks the buffer damaged. So does a stored string
// of length 0 (every writer counts the terminating zero) and a list without
// commands (it would have no last line to end at).

#include <cstdint>
#include <limits>
#include <string>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/data/commands/event_command.h"

// A stored string of this family (an int32 length that counts the
// terminating zero, then the bytes; the text ends at its first zero byte). A
// length of 0, or one above `maxLength`, marks the buffer damaged and gives
// an empty text.
std::string ReadStoredString(DataBuffer& buffer,
                             std::int32_t maxLength = std::numeric_limits<std::int32_t>::max());

// Reads one command over `command` (its cache and pointers are left alone).
// A command stored without arguments gets the code 0, so that args[0]
// always exists. False when the buffer is damaged.
bool ReadEventCommand(DataBuffer& buffer, EventCommand& command);

// Empties the list and reads C commands into it, then ends it (EndCommandList).
// Returns C, the number the file gives; 0 when the buffer was damaged before
// the count could be read. A count of 0 marks the buffer damaged.
std::int32_t ReadCommandList(DataBuffer& buffer, CommandList& commands);

// Gives the list its end: the last command's code becomes CmdEndOfList,
// whatever it was. An empty list gets one CmdEndOfList command, so that every
// list has a last command to stop at.
void EndCommandList(CommandList& commands);

// Argument and string lists beyond 127 entries are cut to 127; the route
// flag is the number of routes the command holds (0 or 1).
void WriteEventCommand(DataWriter& writer, const EventCommand& command);
// The list's size as C, then every command.
void WriteCommandList(DataWriter& writer, const CommandList& commands);

// Whether the command is written without anything cut.
bool FitsStoredForm(const EventCommand& command);
