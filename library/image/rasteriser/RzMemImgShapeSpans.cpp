// The row flags of filled circles and ovals.

#include "library/image/rasteriser/RzMemImgShapeSpans.h"

#include "library/core/memory/RzMemory.h"

namespace RuZiv {

MemImgShapeRowFlags::MemImgShapeRowFlags(std::int32_t rows, const char* file, int line)
    : flags(static_cast<std::uint8_t*>(
          Memory_AllocZeroed(static_cast<std::size_t>(std::max(rows, 0)), file, line))) {}

MemImgShapeRowFlags::~MemImgShapeRowFlags() { Memory_Free(flags); }

}  // namespace RuZiv
