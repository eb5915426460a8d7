#pragma once
// The graphics system started on the OpenGL Direct3D 11 device, or on
// either back end (a UserHandlesBackEnd says how each makes and reads the
// objects), with makers for the handle types no game path creates
// (buffers and shadow maps are made the way their records say, as a caller
// of the layer would), and a read-back of a buffer's device contents.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Targets.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"
#include "library/graphics/hardware3d/RzGraphicsUserBuffer.h"
#include "library/image/base/RzBaseImage.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"

namespace graphics_test {

// The bytes the Direct3D 11 device holds for a buffer (empty without one).
inline std::vector<std::uint8_t> D3D11BufferBytes(const RuZiv::BufferHandleEntry* entry) {
  std::vector<std::uint8_t> out;
  if (entry->buffer == nullptr) return out;
  d3d11::D3D11_BUFFER_DESC desc{};
  entry->buffer->GetDesc(&desc);
  desc.Usage = d3d11::D3D11_USAGE_STAGING;
  desc.BindFlags = 0;
  desc.CPUAccessFlags = d3d11::D3D11_CPU_ACCESS_READ;
  d3d11::ID3D11Buffer* staging = nullptr;
  if (RuZiv::GraphicsApi_ID3D11Device_CreateBuffer(&desc, nullptr, &staging) != 0) return out;
  RuZiv::GraphicsApi_ID3D11DeviceContext_CopyResource(staging, entry->buffer);
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  if (RuZiv::GraphicsApi_ID3D11DeviceContext_Map(staging, 0, d3d11::D3D11_MAP_READ, 0, &mapped) == 0) {
    const auto* bytes = static_cast<const std::uint8_t*>(mapped.pData);
    out.assign(bytes, bytes + desc.ByteWidth);
    RuZiv::GraphicsApi_ID3D11DeviceContext_Unmap_ASync(staging, 0, 0);
  }
  RuZiv::GraphicsApi_ID3D11Buffer_Release(staging);
  return out;
}

// Contents a buffer keeps across a new device, each element unlike its
// neighbours: 40 vertices of 12 bytes and 30 16-bit indices, the indices
// also as the bytes the device holds.
struct BufferPatterns {
  std::vector<std::uint8_t> vertexBytes;
  std::vector<std::uint8_t> indexBytes;
};

// Uploads the patterns into a vertex buffer of 40 12-byte elements and an
// index buffer of 30 16-bit ones.
inline void UploadBufferPatterns(RuZiv::ObjectHandle vertices, RuZiv::ObjectHandle indices, BufferPatterns* out) {
  using namespace RuZiv;
  out->vertexBytes.assign(12 * 40, 0);
  for (std::size_t i = 0; i < out->vertexBytes.size(); ++i) out->vertexBytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  std::vector<std::uint16_t> indexValues(30);
  for (std::size_t i = 0; i < indexValues.size(); ++i) indexValues[i] = static_cast<std::uint16_t>(1000 + i * 31);
  ASSERT_EQ(Graphics_VertexBuffer_Upload(0, out->vertexBytes.data(), 40, vertices), 0);
  ASSERT_EQ(Graphics_IndexBuffer_Upload(0, indexValues.data(), 30, indices), 0);
  out->indexBytes.assign(60, 0);
  std::memcpy(out->indexBytes.data(), indexValues.data(), 60);
}

class UserHandlesTest : public D3D11StartTest {
 protected:
  void StartFrontEnd(int width = 64, int height = 48) {
    RuZiv::BaseImage_Initialize();
    baseImageStarted_ = true;
    RuZiv::Graphics_Screen_SetSize(width, height);
    RuZiv::g_GraphicsScreen.colorBits = 32;
    RuZiv::g_GraphicsScreen.noVSyncWait = 1;
    ASSERT_EQ(RuZiv::Graphics_Initialize(), 0);
    ASSERT_EQ(RuZiv::g_GraphicsHardware.activeApi, RuZiv::kGraphicsApiD3D11) << d3d11::LastDeviceFailure();
    RuZiv::g_GraphicsState.shadersAvailable = 1;
  }
  void TearDown() override {
    RuZiv::Graphics_Terminate();
    if (baseImageStarted_) RuZiv::BaseImage_Terminate();
  }

  static const RuZiv::D3D11ShaderCode& TransferVertexCode() {
    return RuZiv::g_D3D11BaseShaderCode[RuZiv::kD3D11BaseCodeTransferVertex];
  }
  static const RuZiv::D3D11ShaderCode& TransferPixelCode() {
    return RuZiv::g_D3D11BaseShaderCode[RuZiv::kD3D11BaseCodeTransferPixel];
  }

  // A buffer handle of `capacity` elements whose bytes are `fill`, with
  // its device buffer.
  static RuZiv::ObjectHandle MakeBuffer(int type, int elementSize, int capacity, std::uint8_t fill) {
    const RuZiv::ObjectHandle handle = RuZiv::Handle_Create(type, 0, -1);
    auto* entry = reinterpret_cast<RuZiv::BufferHandleEntry*>(RuZiv::Handle_Lookup(handle));
    if (entry == nullptr) return -1;
    entry->elementSize = elementSize;
    entry->capacity = capacity;
    const auto bytes = static_cast<std::size_t>(elementSize) * static_cast<std::size_t>(capacity);
    entry->contents = static_cast<unsigned char*>(RuZiv::Memory_Alloc(bytes, __FILE__, __LINE__));
    std::memset(entry->contents, fill, bytes);
    const unsigned bind = type == RuZiv::kHandleType_VertexBuffer ? d3d11::D3D11_BIND_VERTEX_BUFFER
                                                                  : d3d11::D3D11_BIND_INDEX_BUFFER;
    if (RuZiv::Graphics_D3D11_Buffer_CreateObject(entry, bind) < 0) return -1;
    RuZiv::Graphics_D3D11_BufferSetData(entry, 0, entry->contents, capacity);
    return handle;
  }

  // Device objects made and not yet released, of every kind.
  static int LiveObjects() {
    int sum = 0;
    for (const std::int32_t count : RuZiv::g_D3D11ObjectCount) sum += count;
    return sum;
  }

  static RuZiv::ObjectHandle MakeShadowMap(int width, int height) {
    const RuZiv::ObjectHandle handle = RuZiv::Handle_Create(RuZiv::kHandleType_ShadowMap, 0, -1);
    RuZiv::ShadowMapEntry* map = RuZiv::Graphics_ShadowMap_Lookup(handle, 0);
    if (map == nullptr) return -1;
    map->floatFlag = 1;
    map->width = width;
    map->height = height;
    return RuZiv::Graphics_D3D11_ShadowMap_CreateTexture(map, 0) == 0 ? handle : -1;
  }

  // The bytes the device holds for the buffer (empty without one).
  static std::vector<std::uint8_t> DeviceBytes(const RuZiv::BufferHandleEntry* entry) {
    return D3D11BufferBytes(entry);
  }

 private:
  bool baseImageStarted_ = false;
};

}  // namespace graphics_test

namespace graphics_test {

// What a handle life-cycle test needs to know of a back end: how it is
// chosen, how a buffer or a shadow map gets its device objects (as a
// caller of the layer would make them), what the device holds for them,
// and what an emptied shadow-map slot leaves in the shader constants.
struct UserHandlesBackEnd {
  const char* name;
  // Availability and choice before the graphics system starts.
  void (*choose)();
  int api;
  int (*createBufferObject)(RuZiv::BufferHandleEntry* entry, int type);
  // The device buffer's bytes (empty without one).
  std::vector<std::uint8_t> (*deviceBytes)(const RuZiv::BufferHandleEntry* entry, int type);
  bool (*hasBufferObject)(const RuZiv::BufferHandleEntry* entry);
  int (*createShadowMapObjects)(RuZiv::ShadowMapEntry* map);
  bool (*shadowMapHasObjects)(const RuZiv::ShadowMapEntry* map);
  // Device objects made and not yet released.
  int (*liveObjects)();
  // The objects one shadow map owns.
  int shadowMapObjects;
  // The shader constants of an emptied shadow-map slot, checked.
  void (*expectEmptyShadowSlot)(int slot);
  // The first depth factor the shaders read for a slot.
  float (*shadowSlotFirstFactor)(int slot);
  // Clears the shadow map as the draw target to the background's red and
  // reads its first depth value back as the 16-bit float's bits.
  std::uint16_t (*drawIntoShadowMap)(RuZiv::ObjectHandle map, int red);
  // The log line of a vertex buffer the new device refuses.
  const char16_t* vertexBufferRefused;
  // Makes the device lost and brings the window back (null: the back end
  // finds no lost device that way).
  void (*loseDevice)();
};

inline void PrintTo(const UserHandlesBackEnd* backEnd, std::ostream* out) { *out << backEnd->name; }

extern const UserHandlesBackEnd kUserHandlesOnD3D11;
std::uint16_t DrawIntoD3D11ShadowMap(RuZiv::ObjectHandle map, int red);
extern const UserHandlesBackEnd kUserHandlesOnD3D9;

// The graphics system started on the OpenGL device through the given back
// end, with the makers of handles no game path creates.
class UserHandlesOnBackEnd : public GraphicsTest {
 protected:
  ~UserHandlesOnBackEnd() override {
    RuZiv::Graphics_Terminate();
    if (baseImageStarted_) RuZiv::BaseImage_Terminate();
  }

  void StartOn(const UserHandlesBackEnd& backEnd, int width = 64, int height = 48) {
    backEnd_ = &backEnd;
    RuZiv::BaseImage_Initialize();
    baseImageStarted_ = true;
    backEnd.choose();
    RuZiv::Graphics_Screen_SetSize(width, height);
    RuZiv::g_GraphicsScreen.colorBits = 32;
    RuZiv::g_GraphicsScreen.noVSyncWait = 1;
    ASSERT_EQ(RuZiv::Graphics_Initialize(), 0);
    ASSERT_EQ(RuZiv::g_GraphicsHardware.activeApi, backEnd.api);
    RuZiv::g_GraphicsState.shadersAvailable = 1;
  }
  const UserHandlesBackEnd& backEnd() const { return *backEnd_; }

  // A buffer handle of `capacity` elements whose bytes are `fill`, with
  // its device buffer.
  RuZiv::ObjectHandle MakeBuffer(int type, int elementSize, int capacity, std::uint8_t fill,
                                 int layout = 0) const {
    const RuZiv::ObjectHandle handle = RuZiv::Handle_Create(type, 0, -1);
    auto* entry = Buffer(handle);
    if (entry == nullptr) return -1;
    entry->elementSize = elementSize;
    entry->capacity = capacity;
    entry->layout = layout;
    const auto bytes = static_cast<std::size_t>(elementSize) * static_cast<std::size_t>(capacity);
    entry->contents = static_cast<unsigned char*>(RuZiv::Memory_Alloc(bytes, __FILE__, __LINE__));
    std::memset(entry->contents, fill, bytes);
    if (backEnd_->createBufferObject(entry, type) < 0) return -1;
    auto upload = type == RuZiv::kHandleType_VertexBuffer ? &RuZiv::Graphics_Hardware_VertexBufferUpload
                                                          : &RuZiv::Graphics_Hardware_IndexBufferUpload;
    upload(entry, 0, entry->contents, capacity);
    return handle;
  }
  static RuZiv::BufferHandleEntry* Buffer(RuZiv::ObjectHandle handle) {
    return reinterpret_cast<RuZiv::BufferHandleEntry*>(RuZiv::Handle_Lookup(handle));
  }
  std::vector<std::uint8_t> DeviceBytes(RuZiv::ObjectHandle handle) const {
    const RuZiv::BufferHandleEntry* entry = Buffer(handle);
    if (entry == nullptr) return {};
    return backEnd_->deviceBytes(entry, (handle & RuZiv::kHandleTypeMask) >> RuZiv::kHandleTypeShift);
  }

  RuZiv::ObjectHandle MakeShadowMap(int width, int height) const {
    const RuZiv::ObjectHandle handle = RuZiv::Handle_Create(RuZiv::kHandleType_ShadowMap, 0, -1);
    RuZiv::ShadowMapEntry* map = RuZiv::Graphics_ShadowMap_Lookup(handle, 0);
    if (map == nullptr) return -1;
    map->floatFlag = 1;
    map->width = width;
    map->height = height;
    return backEnd_->createShadowMapObjects(map) == 0 ? handle : -1;
  }

 private:
  const UserHandlesBackEnd* backEnd_ = nullptr;
  bool baseImageStarted_ = false;
};

class UserHandlesOnBothTest : public UserHandlesOnBackEnd,
                              public testing::WithParamInterface<const UserHandlesBackEnd*> {
 protected:
  void StartFrontEnd() { StartOn(*GetParam()); }
};

}  // namespace graphics_test
