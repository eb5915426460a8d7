#pragma once
// The picture command's arguments read into what it asks of the pictures:
// the operation, the range of picture numbers and the values of a show, a
// move or an erase. Every integer argument but the command word, the packed
// colour and the string-variable id is read as a value (numbers of 1000000
// and above are variable ids); arguments that the command's form does not
// carry are not read.

#include <cstdint>

#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"
#include "game/pictures/picture_move_erase.h"
#include "game/pictures/picture_show.h"

enum PictureOperation : std::int32_t {
  kPictureShowOp = 0,
  kPictureMoveOp = 1,
  kPictureEraseOp = 2,
  kPictureCancelOp = 3
};

// The show's content kinds (bits 4-7 of the command word).
enum PictureContentKind : std::int32_t {
  kContentFileByName = 0,
  kContentFileByVariable = 1,
  kContentText = 2,
  kContentSizedByName = 3,
  kContentSizedByVariable = 4,
};

struct PictureCommandRequest {
  // 0 show, 1 move, 2 erase, 3 drop the queued commands; 4-15 do nothing.
  std::int32_t operation = 0;
  // A show's content kind; 5-15 show nothing.
  std::int32_t contentKind = 0;
  // Four free corners (image shows and moves).
  bool freeTransform = false;
  std::int32_t first = 0;
  std::int32_t last = 0;
  // Operation 0.
  PictureShowParameters show;
  // Operation 1.
  PictureMoveParameters move;
  // Operation 2; its colour always keeps the picture's.
  std::int32_t eraseFrames = 0;
  std::int32_t eraseDelay = 0;
};

PictureCommandRequest ReadPictureCommand(EventInterpreter& interpreter, const EventCommand& command);

// Hands the request to the pictures.
void RunPictureCommand(const PictureCommandRequest& request);
