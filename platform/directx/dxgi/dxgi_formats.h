#pragma once
// The DXGI format numbers the Direct3D 11 device knows beyond those of
// dxgi.h: depth, block-compressed, typeless and vertex/index formats.

#include "platform/directx/dxgi/dxgi.h"

namespace dxgi {

inline constexpr DXGI_FORMAT DXGI_FORMAT_R32G32B32A32_UINT = 3;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R32G32B32_FLOAT = 6;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16G16B16A16_UINT = 12;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R8G8B8A8_UNORM = 28;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R8G8B8A8_UINT = 30;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R32_TYPELESS = 39;
inline constexpr DXGI_FORMAT DXGI_FORMAT_D32_FLOAT = 40;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R32_UINT = 42;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R24G8_TYPELESS = 44;
inline constexpr DXGI_FORMAT DXGI_FORMAT_D24_UNORM_S8_UINT = 45;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R24_UNORM_X8_TYPELESS = 46;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16_TYPELESS = 53;
inline constexpr DXGI_FORMAT DXGI_FORMAT_D16_UNORM = 55;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16_UINT = 57;
inline constexpr DXGI_FORMAT DXGI_FORMAT_A8_UNORM = 65;
inline constexpr DXGI_FORMAT DXGI_FORMAT_BC1_UNORM = 71;
inline constexpr DXGI_FORMAT DXGI_FORMAT_BC2_UNORM = 74;
inline constexpr DXGI_FORMAT DXGI_FORMAT_BC3_UNORM = 77;
inline constexpr DXGI_FORMAT DXGI_FORMAT_BC7_UNORM = 98;

}  // namespace dxgi
