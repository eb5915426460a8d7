#pragma once
// Loading the pictures' and texts' images again after the graphics device
// was lost or the screen mode changed. Mode 0 refills the existing handles,
// mode 1 deletes and re-creates them; a missing file is reported by the
// reload itself.
//
// Each notes its call in the layer's call record (with its mode).
// The graphics cache's own reload is ReLoadGraphic (graphic_cache.h).

#include <cstdint>

#include "game/pictures/picture_list.h"

// Every entry of the picture image cache, in load order; a missing file is
// reported and ends the reload there. Movie pictures of `pictures` re-apply
// their state at their next update; in mode 1 every picture showing a file
// takes the new graphs.
void RePictureControl(PictureList& pictures, std::int32_t mode);
// The icon images of the text resources.
void LoadIconImages();
