#pragma once
// What the Direct3D 11 and Direct3D 9 filter passes share about their work
// textures: making a kept one, and what a work texture standing in for the
// destination must cover and start from.

#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Choice.h"

namespace RuZiv {

// The graph kept in `*kept`, else a new drawable width x height graph with
// alpha stored there (its deletion clears the entry). A float one has four
// float channels of floatBits (16 or 32), so that a pass's intermediate
// keeps values past one and finer than a byte. -1 (logged) on failure.
ObjectHandle ImageFilter_KeptWorkTexture(ObjectHandle* kept, int width, int height, int floatFlag, int floatBits);

// One division lying at texture position (0, 0): a pass reads it in place.
bool ImageFilter_IsPlainGraph(const GraphHandleData* graph);

// What the pass's target decision reads of the run and its destination
// (`destination` null for the screen or a graph that is not resolved); the
// back end fills in what it knows of the source.
D3D11WorkTargetFacts ImageFilter_DestinationFacts(const ImageFilterRun* run, const GraphHandleData* destination);

// Widens the work texture's size so that it reaches the far corner of the
// result, which lands at the destination position (also where that lies
// beyond the source's size: a small source filtered into a larger graph at
// an offset).
void ImageFilter_CoverResult(const ImageFilterRun* run, unsigned* width, unsigned* height);

// A work texture standing in for a destination that cannot be drawn into
// first takes the destination's pixels where the pass draws, so that the
// pixels a shader leaves alone (a clip without fill discards them) keep
// what the destination holds once the result is copied over, as on the CPU
// path.
void ImageFilter_TakeDestinationPixels(const ImageFilterRun* run, ObjectHandle work);

}  // namespace RuZiv
