#pragma once
// The picture list in save data: an int16 record count, then every record
// (erased ones included) in list order. A record keeps the destination of
// each timed value, not its start: a move or erase that was running goes on
// after a load from a fresh record's start values. Doubles are stored as
// int32, cut toward zero.
//
// The writer always writes the current layout; the reader reads the layout
// of g_SaveVersion, each later group of fields only from the version that
// brought it, leaving what an older save lacks as a fresh record has it.

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/pictures/picture_list.h"

void WritePictureList(const PictureList& pictures, DataWriter& save);
void WritePicture(const PictureRecord& picture, DataWriter& save);

// Reads the block at the position of `save` into `pictures` (emptied by the
// caller before a load). Records that are erased, or that are not string
// pictures and name no file, are dropped. With `live` (only for the running
// game's list) each picture's content is made again once the block has read
// well: its image through the picture image cache, or its text laid out; a
// kept game state's list is read without (no image is made).
//
// The list is read into a new list and `pictures` takes it only when the
// whole block was read: false, with `pictures` untouched, for a negative
// count, a count the rest of the data cannot hold, a record cut short, a
// text or file name with a negative length or one past the end, or numbers
// that descend (the list is kept sorted). All but the negative count mark
// the data damaged.
bool ReadPictureList(PictureList& pictures, DataBuffer& save, bool live = false);
// Reads one record into `picture`; false when a field fails. With `live`
// its content is made again as above.
bool ReadPicture(PictureRecord& picture, DataBuffer& save, bool live = false);
// The content of a read record made again: a string picture laid out at the
// system state's typing speed (its size the text's), an image picture's
// image in its grid, a window image cut 3 x 3 keeping its rectangle, a
// shape as it is. A picture whose file is missing stays with nothing to draw.
void RecreatePictureContent(PictureRecord& picture);

// Finishes the erasing of a picture: its file becomes a release candidate,
// the record is marked erased with nothing to draw, and it lets go of its
// images (the picture image cache keeps them).
void MarkPictureFileUsed(PictureRecord& picture);
