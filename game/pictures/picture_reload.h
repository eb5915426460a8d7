#pragma once
// Loading the pictures' and texts' images again after the graphics device
// was lost or the screen mode changed. Mode 0 refills the existing handles,
// mode 1 deletes and re-creates them; a missing file is reported by the
// reload itself.
//
// Each notes its call in the layer's call record (with its mode); the
// picture reloads come with the pictures, the icons are loaded again now.
// The graphics cache's own reload is ReLoadGraphic (graphic_cache.h).

#include <cstdint>

#include "game/pictures/picture_list.h"

// Every entry of the picture image cache of `pictures`.
void RePictureControl(PictureList& pictures, std::int32_t mode);
// The icon images of the text resources.
void LoadIconImages();
