#pragma once
// How the Direct3D 11 and Direct3D 9 filters find a pixel shader in the
// handle block they share: a slot filled from the back end's filter archive
// on first use, and the channel mix's shader from the precompiled table, a
// file of its family or the generic file. Each back end supplies only the
// device calls.

#include <string>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Choice.h"

namespace RuZiv {

struct ImageFilterShaderSource {
  // A pixel shader of the named archive member, or -1.
  ObjectHandle (*load)(const char* file);
  // The slot of a fixed file in the shared block, or -1.
  int (*fileSlot)(const std::string& file);
  // The precompiled channel-mix code of a table entry; null when the table
  // is absent (not expanded, or the entry empty).
  const void* (*mixTableCode)(int tableIndex, int* size);
  // A pixel shader made from code, or -1.
  ObjectHandle (*make)(const void* code, int size);
};

// The slot's shader, loading `file` when the slot is empty (its deletion
// empties the slot again). On failure logs `failureFormat` (the filters'
// general line unless given) with the file name and answers -1; the slot
// keeps the failure, so the next call tries again. -1 for a slot out of
// range.
ObjectHandle ImageFilter_SlotShader(const ImageFilterShaderSource& source, int slot, const std::string& file,
                                    const char16_t* failureFormat = nullptr);

// The fixed file's own slot, loaded as above.
ObjectHandle ImageFilter_FileShader(const ImageFilterShaderSource& source, const std::string& file);

// The channel mix's shader for the choice. The table's shader stays -1
// when the table is absent (the draw then fails quietly). False when a
// shader cannot be made or loaded (logged).
bool ImageFilter_RGBAMixShader(const ImageFilterShaderSource& source, const D3D11RGBAMixChoice& choice,
                               ObjectHandle* shader);

}  // namespace RuZiv
