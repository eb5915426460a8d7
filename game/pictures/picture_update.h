#pragma once
// The pictures' frame: each record runs the queued commands whose delay has
// run out, types its text, counts its effects and its timed change down,
// keeps a movie in step with what was asked of it and ends its erase; then
// the records that are erased with nothing queued are dropped and the files
// no picture shows any more are released.
//
// Command timers (the timed change, delays, an erase's fade) count in
// frames of 60 per second, g_FrameStep per game frame; effect timers count
// game frames.

#include "game/pictures/picture_list.h"

// Once per game frame, on g_PictureList.
void UpdatePictures();
// One record's frame.
void UpdatePicture(PictureRecord& record);
// The end of an erase: the file becomes a release candidate, the record is
// erased with nothing to draw and lets go of its images (the cache keeps
// them).
void FinishPictureErase(PictureRecord& record);
