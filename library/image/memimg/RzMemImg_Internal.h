#pragma once
// The data a whole-image transfer derives from the pixels for the
// rasteriser: the premultiplied copy and the transparency runs.

#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

// Each colour channel times alpha >> 8, alpha kept (alpha images with a
// premultiplied buffer).
void MemImg_FillPremultiplied(const MEMIMG* image);
// The runs of every row (kinds 0 and 1 with a run buffer).
void MemImg_BuildRuns(const MEMIMG* image);

}  // namespace RuZiv
