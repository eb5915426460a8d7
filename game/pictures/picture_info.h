#pragma once
// What event commands read of a shown picture, by property number: 0 x,
// 1 y, 2 width, 3 height, 4 pattern, 5 opacity, 6 angle, 7 zoom, 8 mouse on
// it, 9 shown, 10 string finished, 11 and 12 the two zooms, 13-20 the
// corners of a four-corner picture, 21 and 22 movie position and length.

#include <array>
#include <cstdint>

#include "game/pictures/picture_list.h"

// The property of `record` as it stands now (a map picture's position in
// screen pixels, its wrap included); -1 for a property that does not exist.
// Property 8 measures the picture first (its drawn extent is stored).
std::int32_t GetPictureProperty(PictureRecord& record, std::int32_t property);

// The property of the picture with that number in g_PictureList; when no
// picture has that number, 0 for property 9 and -1 for every other.
std::int32_t GetPictureInfo(std::int32_t number, std::int32_t property);

// Whether the mouse at (x, y) is on the picture: measured as drawn now, the
// box of its extent (or of its corners), or, for data of version 230 on,
// the turned outline of a turned picture or the four corners' quadrilateral.
bool IsMouseOnPicture(PictureRecord& record, std::int32_t x, std::int32_t y);

// A value of the record's timed change as it stands now, as drawing sees
// it: target + (previous - target) x r / n with r the remaining frames (0
// when negative) and n the total frames (at least 1). The integer form
// multiplies before it divides and truncates toward zero.
double CurrentPictureValue(const PictureRecord& record, double target, double previous);
std::int32_t CurrentPictureValue(const PictureRecord& record, std::int32_t target, std::int32_t previous);

// The current position (properties 0 and 1): a four-corner picture's
// corners averaged, the sum truncated after each corner; no map scroll
// taken off. A picture counts as four-corner when it draws as one (a text
// or sized picture shown over one does not).
std::array<std::int32_t, 2> CurrentPicturePosition(const PictureRecord& record);
// The current corners (x, y) of a free-transform picture, truncated.
std::array<std::array<std::int32_t, 2>, 4> CurrentPictureCorners(const PictureRecord& record);

// Whether the mouse at (x, y) lies on the picture as last drawn, the edges
// included: the drawn extent, or for a picture drawn on four corners its
// drawn corners' bounding box. False for an erased picture. (The turned and
// four-corner outlines are tested as their boxes so far.)
bool IsMouseOverPicture(const PictureRecord& record, std::int32_t x, std::int32_t y);
