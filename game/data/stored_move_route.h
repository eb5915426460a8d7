#pragma once
// The stored form of move routes, shared by map files, common events and
// save data:
//
//   route:   speed, secondSpeed, frequency, moveType, options, routeOptions
//            (one byte each, in this order), int32 step count N (0-65536),
//            N steps
//   step:    code byte; argument count byte A, A x int32; byte S, then S
//            bytes of text including its terminating zero
//
// The readers read from any DataBuffer (the data buffer or the save data)
// and every read is bounded by it: a route or step that the buffer cannot
// hold marks the buffer damaged and the read returns false. A route of more
// than kMaxMoveRouteCommands steps is not taken: the read returns false but
// steps over them, so that its callers read on in step. The writers write to
// a DataWriter, measuring or writing.

#include "game/data/data_buffer.h"
#include "game/data/data_writer.h"
#include "game/data/move_route.h"

// False when the buffer is damaged, also before or by this read.
bool ReadMoveCommand(DataBuffer& buffer, MoveCommand& command);
// False when the buffer is damaged, also when the step count is negative
// (the buffer is then marked damaged). False too, with the buffer intact,
// when the count is above kMaxMoveRouteCommands: the steps are passed over
// and the route keeps the steps it had.
bool ReadMoveRoute(DataBuffer& buffer, MoveRoute& route);

// Lists and texts beyond the stored form's limits are cut to them, so what
// is written always reads back; FitsStoredForm tells whether anything would
// be cut.
void WriteMoveCommand(DataWriter& writer, const MoveCommand& command);
void WriteMoveRoute(DataWriter& writer, const MoveRoute& route);

bool FitsStoredForm(const MoveRoute& route);
