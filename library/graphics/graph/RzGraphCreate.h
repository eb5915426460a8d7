#pragma once
// Creating graphs and moving pixels into them: the image store of a new
// graph, empty graphs, graphs from base images, the one routine that
// writes pixels into a graph and the transfers built on it, derived graphs
// that show a rectangle of another graph, grids of graphs cut from one
// image, and colour fills.
//
// Results: 0 or a new handle on success, -1 on failure. noWait marks a
// call made from inside an asynchronous job.

#include <cstdint>
#include <vector>

#include "library/graphics/graph/RzGraphLoadRequest.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// One write into a graph as the back ends' upload receives it.
struct GraphImageTransfer {
  // Source rectangle in the image; right and bottom exclusive.
  win32::RECT source;
  // In the graph, or in the original image when intoOriginal is set.
  int destX;
  int destY;
  ObjectHandle handle;
  GraphHandleData* graph;
  const BaseImage* image;
  const BaseImage* alphaImage;
  int blendGraph;
  // Key out the original's transparent colour.
  int keying;
  int intoOriginal;
  int noWait;
};

// ---- The store -------------------------------------------------------------

// Builds the graph's original image (textures or a memory image) and its
// view. The fifth value is not read.
int Graphics_Graph_CreateStore(const GraphCreateParams* params, ObjectHandle handle, int width, int height, int ignored,
                               int alpha, int palette, int paletteBits, int blockKind, int mipLevels, int noWait);
// A new graph whose pixels are not set yet.
ObjectHandle Graphics_Graph_MakeEmpty(const GraphCreateParams* params, int width, int height, int ignoredFlag,
                                      int palette, int paletteBits, int async, int noWait);
// Public: an empty graph from the current settings.
ObjectHandle Graphics_Graph_MakeBlank(int width, int height, int ignoredFlag);

// ---- From base images --------------------------------------------------------

// Creates the store to fit the image (palette and channel formats chosen
// from it).
int Graphics_Graph_FillFromBaseImages(const GraphCreateParams* params, ObjectHandle handle, const BaseImage* image,
                                      const BaseImage* alphaImage, int ignored, int noWait);
// Creates (or with reload refills) the graph from the request's creation
// block and transfers the image.
int Graphics_Graph_CreateFromBaseImages(const GraphLoadRequest* request, int reload, ObjectHandle handle,
                                        const BaseImage* image, const BaseImage* alphaImage, int ignored, int noWait);
// A new graph holding the image, from the current settings.
ObjectHandle Graphics_Graph_CreateFromBaseImage(const BaseImage* image, const BaseImage* alphaImage, int ignored,
                                                int noWait);
// The colour (0x00RRGGBB) of the image's top-left pixel, the key colour of
// loads that take it from there; 0 when it cannot be read.
std::uint32_t Graphics_BaseImage_TopLeftColour(const BaseImage* image);
// The image with every transparent-colour pixel made clear and coloured
// like an opaque neighbour, as a new A8R8G8B8 image. 0 or -1.
int Graphics_BaseImage_BleedEdges(const BaseImage* image, std::uint32_t transparentColor, BaseImage* out);

// ---- Writing pixels ---------------------------------------------------------

int Graphics_Graph_WriteImageRect(int left, int top, int right, int bottom, int destX, int destY, ObjectHandle handle,
                                  const BaseImage* image, const BaseImage* alphaImage, int blendGraph, int keying,
                                  int intoOriginal, int noWait);
// The image from (srcX, srcY) on to the graph's (0, 0); remembered as the
// graph's source offset.
int Graphics_Graph_TransferBaseImage(const BaseImage* image, const BaseImage* alphaImage, int srcX, int srcY,
                                     ObjectHandle handle, int keying, int noWait);
int Graphics_Graph_TransferBaseImageRect(const BaseImage* image, const BaseImage* alphaImage, int left, int top,
                                         int right, int bottom, int destX, int destY, ObjectHandle handle, int keying,
                                         int noWait);
// Refills an existing grid of graphs from a new image.
int Graphics_Graph_TransferDivided(const BaseImage* image, const BaseImage* alphaImage, int count, int countX,
                                   int countY, int floatPositions, int partWidth, float partWidthF, int partHeight,
                                   float partHeightF, int stepX, float stepXF, int stepY, float stepYF,
                                   const ObjectHandle* handles, int reverse, int keying, int noWait);

// ---- Derived graphs and grids ----------------------------------------------------

// Makes the existing empty graph show the rectangle of the source graph.
int Graphics_Graph_CreateDividedCore(ObjectHandle handle, int floatMode, int x, float xF, int y, float yF, int width,
                                     float widthF, int height, float heightF, ObjectHandle source, int noWait);
// Checks the position and cuts the size to the source, then the above.
int Graphics_Graph_DeriveCore(ObjectHandle handle, int floatMode, int x, float xF, int y, float yF, int width,
                              float widthF, int height, float heightF, ObjectHandle source, int noWait);
// Public: a new graph showing that rectangle of the source.
ObjectHandle Graphics_Graph_Derive(int x, int y, int width, int height, ObjectHandle source);
ObjectHandle Graphics_Graph_DeriveF(int floatMode, int x, float xF, int y, float yF, int width, float widthF,
                                    int height, float heightF, ObjectHandle source, int noWait);
// Creates (or with request->reload refills) the grid request->divHandles
// (existing empty handles) from the image; request->firstHandle, an empty
// handle too, becomes the whole-image graph, which the caller deletes
// afterwards. With reverse each row's parts run right to left.
int CreateDivGraphFromGraphImage(GraphLoadRequest* request, const BaseImage* image, const BaseImage* alphaImage,
                                 int reverse, int noWait);

// ---- Copies ------------------------------------------------------------------

// One copy as the back ends receive it.
struct GraphRectCopy {
  // The source graph, or null for the current draw target.
  GraphHandleData* source;
  ObjectHandle sourceHandle;
  int sourceSurface;
  int sourceMip;
  int sourceWidth;
  int sourceHeight;
  // Right and bottom exclusive.
  win32::RECT rect;
  GraphHandleData* destination;
  int destX;
  int destY;
};

// One piece of a copy between hardware images: a rectangle of one source
// texture tile (null: of the draw target) onto one texture tile of the
// destination, both in their textures' pixels, of the same size.
struct GraphCopyPiece {
  GraphTextureTile* sourceTile;
  win32::RECT from;
  GraphTextureTile* destinationTile;
  win32::RECT to;
};

// The copy cut where the source's and the destination's draw tiles meet:
// a graph may show any part of its textures, and a large one spans
// several.
std::vector<GraphCopyPiece> Graphics_Graph_CopyPieces(const GraphRectCopy* copy);

// Copies a rectangle of the source graph (or, when that is no graph, of the
// current draw target) to (destX, destY) of the destination graph.
int Graphics_Graph_CopyGraphRect(ObjectHandle sourceHandle, int sourceSurface, int sourceMip, int left, int top,
                                 int right, int bottom, int destX, int destY, ObjectHandle destHandle);
// Public: the rectangle of the current draw target into a graph of exactly
// its size.
int Graphics_Graph_CopyFromScreen(int left, int top, int right, int bottom, ObjectHandle handle);

// ---- Bitmaps ---------------------------------------------------------------------

// The bitmap's pixels described as a base image of the given format (size
// and pixels from the bitmap's object information, rows padded to 4
// bytes); the pixels stay the bitmap's. False when it has none.
bool Graphics_Bitmap_Describe(gdi::HBITMAP bitmap, const ColorFormat* format, BaseImage* image);

// useBitmap: the pixels come from the bitmaps (described in `format`),
// else from the base images. The whole-graph transfer keeps its source
// for the restore after a device loss; the rectangle keeps nothing.
int Graphics_Graph_TransferBitmap(const ColorFormat* format, gdi::HBITMAP bitmap, gdi::HBITMAP alphaBitmap,
                                  int useBitmap, const BaseImage* image, const BaseImage* alphaImage, int srcX,
                                  int srcY, ObjectHandle handle);
int Graphics_Graph_TransferBitmapRect(const ColorFormat* format, gdi::HBITMAP bitmap, gdi::HBITMAP alphaBitmap,
                                      int useBitmap, const BaseImage* image, const BaseImage* alphaImage, int left,
                                      int top, int right, int bottom, int destX, int destY, ObjectHandle handle);

// The base images written from (srcX, srcY) into the graph and, when that
// succeeds, kept as its source.
int Graphics_Graph_TransferBaseImageKept(const BaseImage* image, const BaseImage* alphaImage, int srcX, int srcY,
                                         ObjectHandle handle, int noWait);

// ---- Built-in graphs ---------------------------------------------------------------

// The 8 x 8 white graph and the 4 x 4 noise graph, made on first use.
ObjectHandle Graphics_Graph_WhiteTexture();
ObjectHandle Graphics_Graph_DitherTexture();

// ---- Fills ----------------------------------------------------------------------

int Graphics_Graph_FillRect(ObjectHandle handle, int x, int y, int width, int height, int red, int green, int blue,
                            int alpha);
int Graphics_Graph_Clear(ObjectHandle handle, int red, int green, int blue, int alpha, int noWait);

}  // namespace RuZiv
