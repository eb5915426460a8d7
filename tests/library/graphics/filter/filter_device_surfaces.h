/*
 * Turns filter-test pixels into device textures, loads filter pixel shaders, fills the filter
 * constant buffer and copies results back to the CPU. The usual order is a source and a target
 * from Make, a shader from Shader, UploadFilterConstants, a draw issued by the caller, then Read
 * on the target. One DeviceSurfaces object owns the textures, views and shaders it hands out, so
 * they must not be used after it is destroyed. The constants go through the back end's global
 * buffer instead, which must already exist and keeps its contents between calls.
 */
#pragma once
// Textures of the Direct3D 11 stand-in for the filter device tests: made
// from filter-test pixels, drawn through the back end's transfer pass with
// a filter shader from the archive, and read back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/file/archive/RzArchive_Reader.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Choice.h"
#include "platform/directx/d3d11/d3d11_gl.h"
#include "tests/library/graphics/filter/filter_fixture.h"

namespace graphics_test {

using namespace RuZiv;

// A plain bundle of borrowed pointers: copying it takes no reference, and the DeviceSurfaces that
// made it does the releasing.
struct Surface {
  int width = 0;
  int height = 0;
  d3d11::ID3D11Texture2D* texture = nullptr;
  d3d11::ID3D11ShaderResourceView* view = nullptr;
  d3d11::ID3D11RenderTargetView* target = nullptr;
};

class DeviceSurfaces {
 public:
  ~DeviceSurfaces() {
    // Make records a surface even when one of its creations failed, so each pointer is checked
    // before its release.
    for (Surface& s : made_) {
      if (s.target != nullptr) GraphicsApi_ID3D11RenderTargetView_Release(s.target);
      if (s.view != nullptr) GraphicsApi_ID3D11ShaderResourceView_Release(s.view);
      if (s.texture != nullptr) GraphicsApi_ID3D11Texture2D_Release(s.texture);
    }
    for (d3d11::ID3D11PixelShader* shader : shaders_) GraphicsApi_ID3D11PixelShader_Release(shader);
  }

  // A B8G8R8A8 texture (the graphs' format) holding the pixels, drawable.
  Surface Make(const Pixels& pixels) {
    // Bytes go in as blue, green, red, alpha to match the texture format. The pixels must fill
    // width x height, because the device reads that many from this buffer.
    std::vector<std::uint8_t> bytes;
    for (const Bgra& p : pixels.data)
      bytes.insert(bytes.end(), {static_cast<std::uint8_t>(p.b), static_cast<std::uint8_t>(p.g),
                                 static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.a)});
    Surface s{pixels.width, pixels.height, nullptr, nullptr, nullptr};
    const d3d11::D3D11_TEXTURE2D_DESC desc = {static_cast<d3d11::UINT>(pixels.width),
                                              static_cast<d3d11::UINT>(pixels.height),
                                              1,
                                              1,
                                              dxgi::DXGI_FORMAT_B8G8R8A8_UNORM,
                                              {1, 0},
                                              d3d11::D3D11_USAGE_DEFAULT,
                                              d3d11::D3D11_BIND_SHADER_RESOURCE | d3d11::D3D11_BIND_RENDER_TARGET,
                                              0,
                                              0};
    // Rows are packed without padding, so the pitch is four bytes a pixel: a width of 16 gives 64.
    const d3d11::D3D11_SUBRESOURCE_DATA data = {bytes.data(), static_cast<d3d11::UINT>(4 * pixels.width), 0};
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, &data, &s.texture), win32::S_OK);
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateShaderResourceView(s.texture, nullptr, &s.view), win32::S_OK);
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateRenderTargetView(s.texture, nullptr, &s.target), win32::S_OK);
    // Stored after all three creations, so that the kept copy holds the final pointers.
    made_.push_back(s);
    return s;
  }

  // The texture has default usage and cannot be mapped for reading, so it is copied into a staging
  // texture first. CopyResource needs both to agree in size and format, hence the same description
  // as in Make apart from usage, binding and CPU access. On failure the result has its size but no
  // pixels.
  Pixels Read(const Surface& s) {
    const d3d11::D3D11_TEXTURE2D_DESC desc = {static_cast<d3d11::UINT>(s.width),
                                              static_cast<d3d11::UINT>(s.height),
                                              1,
                                              1,
                                              dxgi::DXGI_FORMAT_B8G8R8A8_UNORM,
                                              {1, 0},
                                              d3d11::D3D11_USAGE_STAGING,
                                              0,
                                              d3d11::D3D11_CPU_ACCESS_READ,
                                              0};
    d3d11::ID3D11Texture2D* staging = nullptr;
    Pixels out{s.width, s.height, {}};
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &staging), win32::S_OK);
    if (staging == nullptr) return out;
    GraphicsApi_ID3D11DeviceContext_CopyResource(staging, s.texture);
    d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
    if (GraphicsApi_ID3D11DeviceContext_Map(staging, 0, d3d11::D3D11_MAP_READ, 0, &mapped) == win32::S_OK) {
      for (int y = 0; y < s.height; ++y) {
        // The driver may pad rows, so each one is found by RowPitch and not by 4 * width.
        const auto* row = static_cast<const std::uint8_t*>(mapped.pData) + y * mapped.RowPitch;
        for (int x = 0; x < s.width; ++x)
          out.data.push_back(Bgra{row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
      }
      GraphicsApi_ID3D11DeviceContext_Unmap_ASync(staging, 0, 0);
    } else {
      ADD_FAILURE() << "read-back";
    }
    GraphicsApi_ID3D11Texture2D_Release(staging);
    return out;
  }

  // The archive member as a pixel shader, kept until the end; null (with a
  // failure) when missing or refused.
  d3d11::ID3D11PixelShader* Shader(const std::string& file) {
    std::uint64_t position = 0;
    std::uint64_t size = 0;
    if (RuZiv::RzaReader_GetMemberImage(&RuZiv::g_D3D11FilterShaderArchive, file.c_str(), &position, &size) != 0) {
      ADD_FAILURE() << file << " is not in the archive";
      return nullptr;
    }
    d3d11::ID3D11PixelShader* shader = nullptr;
    // The member's position is an offset from the start of the archive image, so the bytecode is
    // passed in place, without a copy.
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreatePixelShader(
                  RuZiv::RzaReader_GetImage(&RuZiv::g_D3D11FilterShaderArchive) + position, size, nullptr, &shader),
              win32::S_OK)
        << file << ": " << d3d11::LastShaderMessage(RuZiv::g_D3D11Device);
    if (shader != nullptr) shaders_.push_back(shader);
    return shader;
  }

 private:
  std::vector<Surface> made_;
  std::vector<d3d11::ID3D11PixelShader*> shaders_;
};

// Writes the kind's registers into the filter buffer and binds it as the
// pixel shader's slot 3.
inline void UploadFilterConstants(const RuZiv::D3D11FilterConstants& constants) {
  // A register is four floats, 16 bytes, so register 3 starts at byte 48. Registers not marked as
  // written keep what an earlier call left in the buffer.
  for (int r = 0; r < RuZiv::kD3D11FilterRegisterCount; ++r) {
    if (constants.written[r]) RuZiv::Graphics_D3D11_ConstBuffer_WriteFloats(RuZiv::g_D3D11CBFilter, 16 * r, constants.c[r], 4);
  }
  // Marked by hand before the upload, so the buffer counts as changed even when no register was
  // written.
  RuZiv::g_D3D11CBFilter->dirty = 1;
  EXPECT_EQ(RuZiv::Graphics_D3D11_ConstBufferInfo_Upload(RuZiv::g_D3D11CBFilter), 0);
  RuZiv::D3D11ConstBufferInfo* const buffers[1] = {RuZiv::g_D3D11CBFilter};
  EXPECT_EQ(RuZiv::Graphics_D3D11_ConstBufferInfo_SetPS(3, 1, buffers), 0);
}

}  // namespace graphics_test
