#pragma once
// What event commands read of a shown picture, by property number: 0 x,
// 1 y, 2 width, 3 height, 4 pattern, 5 opacity, 6 angle, 7 zoom, 8 mouse on
// it, 9 shown, 10 string finished, 11 and 12 the two zooms, 13-20 the
// corners of a four-corner picture, 21 and 22 movie position and length.

#include <cstdint>

#include "game/pictures/picture_list.h"

// The property of `record`. So far the records hold none of the drawn
// state: property 9 gives 1 (shown), the other properties 0-22 give 0 and
// every other number -1.
std::int32_t GetPictureProperty(const PictureRecord& record, std::int32_t property);

// The property of the picture with that number in g_PictureList; when no
// picture has that number, 0 for property 9 and -1 for every other.
std::int32_t GetPictureInfo(std::int32_t number, std::int32_t property);
