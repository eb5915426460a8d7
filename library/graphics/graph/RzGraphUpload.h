#pragma once
// What both back ends' uploads share: the transfer checked and placed in
// the original image, cut into one piece per texture tile, and each piece
// converted into the pixels its texture holds.

#include <cstdint>
#include <functional>

#include "library/graphics/graph/RzGraphCreate.h"

namespace RuZiv {

// A piece of a transfer: the rectangle in the tile's texture and the one
// in the source image.
using GraphUploadPiece = std::function<int(GraphTextureTile* tile, const win32::RECT& inTile,
                                           const win32::RECT& inSource)>;

// Calls `piece` for every tile the transfer reaches, in tile order. -1 for
// a source rectangle outside the image (or an alpha image of another
// size), a destination outside the original, or the first piece that
// fails; 0 otherwise (also when nothing is left to write).
int Graphics_GraphUpload_ForEachPiece(const GraphImageTransfer* transfer, const GraphUploadPiece& piece);
// Converts the source rectangle of the transfer's images into `pixels`
// (rows `pitch` bytes apart) in `format`, keying out the original's
// transparent colour when the transfer asks. 0 or -1.
int Graphics_GraphUpload_Convert(const GraphImageTransfer* transfer, const ColorFormat* format,
                                 const win32::RECT& inSource, std::uint8_t* pixels, int pitch);

}  // namespace RuZiv
