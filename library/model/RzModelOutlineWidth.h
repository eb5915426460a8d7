#pragma once
// The toon outline's width, shared by both model renderers so that an
// outline is as wide on one back end as on the other.

#include "library/model/RzModelRecords.h"

namespace RuZiv {

// The material's outline width in model units, widened so that it spans
// at least the material's minimum on-screen width (its second width, or
// 1.125 pixels when that is below 1e-7) at the frame's position, measured
// through the front end's whole projection (world, view, projection,
// viewport) along the camera's x axis.
float Model_OutlineWidth(const ModelFrame* frame, const ModelMaterial* material);

}  // namespace RuZiv
