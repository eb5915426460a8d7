#pragma once
// Drawing pictures: one record in one or two passes (its blend mode and
// opacity with the colour's negative part as tint, then the positive part
// added), and the records of one layer of picture numbers in list order.
//
// Layers: -2 numbers -100000 and below (drawn after the panorama), -1 the
// numbers -99999 to -1 (after the lower tiles), 0 the numbers 0 to 99999
// (after the map, before the windows), 1 the numbers 100000 and above
// (over the windows).

#include <cstdint>

#include "game/pictures/picture_list.h"

// With `draw` false the picture is only measured: its drawn extent is
// stored for the mouse test and nothing reaches the graphics layer.
void DrawPicture(PictureRecord& record, bool draw);
// Every record of g_PictureList in the layer, in list order.
void DrawPicturesInRange(std::int32_t layer);
// Whether a picture number belongs to the layer.
bool IsPictureInLayer(std::int32_t number, std::int32_t layer);
// The graphics layer's blend mode of a picture blend index. Indices outside
// the table (the show command can store 5 to 14) draw with the alpha blend
// and are reported once.
int PictureBlendMode(std::int32_t blendIndex);
