#pragma once
// The shapes a sized picture draws instead of a window image when its name
// begins with "<": "<SQUARE>", "<LINE>", "<CIRCLE>", "<TRI-UP>" (and DOWN,
// LEFT, RIGHT), and the gradients "<GRADX-rgb-rgb>" and "<GRADY-rgb-rgb>",
// their colours as two groups of three digits. "FRAME" anywhere in a square,
// circle or triangle's name draws only its outline.

#include <string>

#include "game/pictures/picture_list.h"

// Sets shapeKind, shapeParameter and shapeFill by the name. False, with a
// report, when the name is no shape. A triangle without a known direction
// is reported and keeps its old direction.
bool SetPictureShape(PictureRecord& record, const std::string& name);
