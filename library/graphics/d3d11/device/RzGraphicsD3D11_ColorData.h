#pragma once
// The colour layout of the DXGI formats the back end's pixels come in.

#include <cstdint>

#include "library/image/formats/RzColorFormat.h"

namespace RuZiv {

// The descriptor of a DXGI format, null for a format the back end never
// reads or writes pixels in (block-compressed ones among them).
const ColorFormat* Graphics_D3D11_GetColorDataFromDXGIFormat(std::int32_t format);

}  // namespace RuZiv
