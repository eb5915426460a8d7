#pragma once
// Soft images: the handle type "SoftImage", whose entries each own a base
// image. The library's start registers the type and its end deletes the
// handles and unregisters it; nothing in the player creates one.

#include "library/core/handles/RzHandle.h"
#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

inline constexpr int kSoftImageMaximum = 8192;

struct SoftImageEntry {
  HandleEntryHeader header;
  BaseImage image;
};

// -1 when registered already.
int SoftImage_Initialize();
// -1 when not registered.
int SoftImage_Terminate();
// Deletes every soft image (the library's end, the screen-mode change).
int SoftImage_DeleteAll();
// The delete callback: releases the entry's image. 0.
int SoftImage_OnDelete(HandleEntryHeader* entry);

}  // namespace RuZiv
