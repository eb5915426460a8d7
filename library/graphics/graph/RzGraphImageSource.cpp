// An image source: the request's file, file image, bitmap or base images as
// base images, mirrored on request. Images loaded here are owned and
// released; the caller's base images are used in place and mirrored back.

#include "library/graphics/graph/RzGraphLoad.h"

#include <cstring>

#include "library/image/loading/RzImageLoad.h"
#include "library/image/savers/RzImageBitmap.h"

namespace RuZiv {

namespace {

// Turns whichever source a load request holds into a colour image and an optional alpha image.
// Encoded files and bitmaps are loaded into the struct's own storage and marked as owned, while
// base images are only borrowed. Graphics_ImageSource_Release uses that mark to choose between
// freeing the images and undoing the mirroring, so each successful load needs a matching release.
void LoadEncoded(GraphImageSource* out, const GraphLoadRequest& r) {
  const bool fromName = r.fileName != nullptr;
  const bool wantAlpha = fromName ? r.create.noAlphaFile == 0 : r.alphaFileImage != nullptr;
  out->owned = 1;
  out->result = BaseImage_LoadImageSource(&r.imageLoad, r.fileName, r.fileImage, r.fileImageSize, fromName ? 0 : 1,
                                          r.alphaFileImage, r.alphaFileImageSize,
                                          fromName ? kAlphaFromFileName : kAlphaFromMemory, &out->storage[0],
                                          wantAlpha ? &out->storage[1] : nullptr, 0, r.noKeying);
}

// An early return leaves the result at kImageSourceNone, which the caller takes as failure. An
// alpha bitmap that cannot be converted fails the whole load, so the colour image is released
// first.
void LoadBitmaps(GraphImageSource* out, const GraphLoadRequest& r) {
  if (BaseImage_FromBitmapInfo(r.bitmapInfo, r.bitmapBits, &out->storage[0], 1) < 0) return;
  if (r.alphaBitmapInfo != nullptr && r.alphaBitmapBits != nullptr &&
      BaseImage_FromBitmapInfo(r.alphaBitmapInfo, r.alphaBitmapBits, &out->storage[1], 1) < 0) {
    BaseImage_Release(&out->storage[0]);
    return;
  }
  out->owned = 1;
  out->result = r.alphaBitmapInfo != nullptr && r.alphaBitmapBits != nullptr ? kImageSourceWithAlpha
                                                                             : kImageSourceColourOnly;
}

}  // namespace

int Graphics_ImageSource_Load(GraphImageSource* out, const GraphLoadRequest* request) {
  const GraphLoadRequest& r = *request;
  std::memset(out, 0, sizeof(*out));
  out->result = kImageSourceNone;
  if (r.fileName != nullptr || r.fileImage != nullptr) {
    LoadEncoded(out, r);
  } else if (r.bitmapInfo != nullptr) {
    LoadBitmaps(out, r);
  } else if (r.baseImage != nullptr) {
    out->result = kImageSourceColourOnly;
    out->image = r.baseImage;
    out->alphaImage = r.alphaBaseImage;
  }
  // LoadEncoded sets owned before it knows the result, so a failure has to clear it again.
  if (out->result == kImageSourceNone) {
    out->owned = 0;
    return -1;
  }
  if (out->owned != 0) {
    // These pointers lead into the struct itself; a copy of the struct would still point at the
    // storage of the first one.
    out->image = &out->storage[0];
    out->alphaImage = out->result == kImageSourceWithAlpha ? &out->storage[1] : nullptr;
  }
  // Only the value 1 mirrors. Borrowed images are changed in place, and mirrored records that they
  // must be turned back.
  if (r.flipHorizontal == 1) {
    BaseImage_FlipHorizontal(out->image);
    if (out->alphaImage != nullptr) BaseImage_FlipHorizontal(out->alphaImage);
    out->mirrored = out->owned == 0 ? 1 : 0;
  }
  return 0;
}

int Graphics_ImageSource_Release(GraphImageSource* source, const GraphLoadRequest* /*request*/) {
  // Covers a failed load and a second release, since the result is reset below.
  if (source->result == kImageSourceNone) return 0;
  if (source->owned != 0) {
    BaseImage_Release(source->image);
    if (source->alphaImage != nullptr) BaseImage_Release(source->alphaImage);
  } else if (source->mirrored != 0) {
    // Mirroring a second time restores the caller's pixels.
    BaseImage_FlipHorizontal(source->image);
    if (source->alphaImage != nullptr) BaseImage_FlipHorizontal(source->alphaImage);
  }
  source->result = kImageSourceNone;
  source->image = nullptr;
  source->alphaImage = nullptr;
  return 0;
}

}  // namespace RuZiv
