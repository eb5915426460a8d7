#pragma once
// What the test play's picture list shows of a picture record, its timed
// values taken as they stand now.

#include "game/pictures/picture_list.h"
#include "game/app/lists/test_play_list_text.h"

PictureListFacts PictureListFactsOf(const PictureRecord& record);
