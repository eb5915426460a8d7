#pragma once
// What event commands read of a shown picture, by property number: 0 x,
// 1 y, 2 width, 3 height, 4 pattern, 5 opacity, 6 angle, 7 zoom, 8 mouse on
// it, 9 shown, 10 string finished, 11 and 12 the two zooms, 13-20 the
// corners of a four-corner picture, 21 and 22 movie position and length.

#include <array>
#include <cstdint>

#include "game/pictures/picture_list.h"

// The property of `record`. So far the records hold none of the drawn
// state: property 9 gives 1 (shown), the other properties 0-22 give 0 and
// every other number -1.
std::int32_t GetPictureProperty(const PictureRecord& record, std::int32_t property);

// The property of the picture with that number in g_PictureList; when no
// picture has that number, 0 for property 9 and -1 for every other.
std::int32_t GetPictureInfo(std::int32_t number, std::int32_t property);

// A value of the record's timed change as it stands now, as drawing sees
// it: target + (previous - target) x r / n with r the remaining frames (0
// when negative) and n the total frames (at least 1). The integer form
// multiplies before it divides and truncates toward zero.
double CurrentPictureValue(const PictureRecord& record, double target, double previous);
std::int32_t CurrentPictureValue(const PictureRecord& record, std::int32_t target, std::int32_t previous);

// The current position (properties 0 and 1): a free-transform picture's
// corners averaged, the sum truncated after each corner; so far no picture
// is tied to the map, so no scroll is taken off.
std::array<std::int32_t, 2> CurrentPicturePosition(const PictureRecord& record);
// The current corners (x, y) of a free-transform picture, truncated.
std::array<std::array<std::int32_t, 2>, 4> CurrentPictureCorners(const PictureRecord& record);

// Whether the mouse at (x, y) lies on the picture as last drawn, the edges
// included: the drawn extent, or for a free-transform picture its drawn
// corners' bounding box. False for an erased picture. (The turned and
// four-corner outlines are tested as their boxes so far.)
bool IsMouseOverPicture(const PictureRecord& record, std::int32_t x, std::int32_t y);
