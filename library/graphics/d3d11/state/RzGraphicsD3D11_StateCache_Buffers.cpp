/*
 * Keeps memory copies of the standard constant buffers and sends them to the device when they have
 * changed. Writers copy values into a buffer's memory and set its dirty flag, and the upload pass
 * sends the dirty ones and clears their flags. Many small changes between two draws therefore cost
 * at most one upload per buffer.
 */
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"

#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"

#include <cstring>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

namespace {

// A standard buffer's record with its memory copy.
template <int Size>
struct StandardBuffer {
  // Direct3D 11 requires the size of a constant buffer to be a multiple of 16 bytes.
  static_assert(Size % 16 == 0);
  D3D11ConstBufferInfo info;
  alignas(16) unsigned char bytes[Size];

  // The record points into its own object's bytes, so a StandardBuffer must stay where it was
  // built; a copy would still write to the first one's memory.
  StandardBuffer() : info{Size, nullptr, bytes, 0, nullptr, nullptr}, bytes{} {}
};

StandardBuffer<768> g_Common;
StandardBuffer<256> g_Base;
StandardBuffer<288> g_TexTransform;
StandardBuffer<2592> g_Model;
StandardBuffer<80> g_PixelBase;
StandardBuffer<96> g_ShadowMap;
StandardBuffer<1280> g_Filter;

// The upload, mark and release loops walk this list, so a new standard buffer needs an entry here
// too.
D3D11ConstBufferInfo* const kStandardBuffers[] = {&g_Common.info, &g_Base.info,      &g_TexTransform.info,
                                                  &g_Model.info,  &g_PixelBase.info, &g_ShadowMap.info,
                                                  &g_Filter.info};

// The end may touch the size: 4 bytes at offset 764 fit a 768-byte buffer, at 768 they do not.
bool InBounds(const D3D11ConstBufferInfo* info, int offset, int bytes) {
  return info != nullptr && offset >= 0 && bytes >= 0 && offset + bytes <= info->size;
}

}  // namespace

D3D11ConstBufferInfo* const g_D3D11CBCommon = &g_Common.info;
D3D11ConstBufferInfo* const g_D3D11CBBase = &g_Base.info;
D3D11ConstBufferInfo* const g_D3D11CBTexTransform = &g_TexTransform.info;
D3D11ConstBufferInfo* const g_D3D11CBModel = &g_Model.info;
D3D11ConstBufferInfo* const g_D3D11CBPixelBase = &g_PixelBase.info;
D3D11ConstBufferInfo* const g_D3D11CBShadowMap = &g_ShadowMap.info;
D3D11ConstBufferInfo* const g_D3D11CBFilter = &g_Filter.info;
D3D11ConstBufferInfo* const g_D3D11StandardConstBuffers[kD3D11StandardConstBufferCount] = {
    &g_Common.info, &g_Base.info, &g_TexTransform.info, &g_Model.info,
    &g_PixelBase.info, &g_ShadowMap.info, &g_Filter.info};

void Graphics_D3D11_ConstBuffer_WriteFloats(D3D11ConstBufferInfo* info, int offset, const float* values,
                                            int count) {
  const int bytes = count * static_cast<int>(sizeof(float));
  // A write that does not fit is dropped whole, without an error and without marking the buffer
  // dirty.
  if (!InBounds(info, offset, bytes)) return;
  std::memcpy(info->memory + offset, values, static_cast<std::size_t>(bytes));
  info->dirty = 1;
}

void Graphics_D3D11_ConstBuffer_WriteInt(D3D11ConstBufferInfo* info, int offset, int value) {
  if (!InBounds(info, offset, sizeof value)) return;
  std::memcpy(info->memory + offset, &value, sizeof value);
  info->dirty = 1;
}

// Reads the memory copy, not the device, so it sees values not yet uploaded. Out of bounds gives
// 0.
float Graphics_D3D11_ConstBuffer_ReadFloat(const D3D11ConstBufferInfo* info, int offset) {
  float value = 0.0f;
  if (InBounds(info, offset, sizeof value)) std::memcpy(&value, info->memory + offset, sizeof value);
  return value;
}

int Graphics_D3D11_ConstBuffer_ReadInt(const D3D11ConstBufferInfo* info, int offset) {
  int value = 0;
  if (InBounds(info, offset, sizeof value)) std::memcpy(&value, info->memory + offset, sizeof value);
  return value;
}

int Graphics_D3D11_ConstBufferInfo_Upload(D3D11ConstBufferInfo* info) {
  if (info == nullptr || !GraphicsApi_ID3D11Device_IsValid()) return -1;
  if (info->dirty == 0) return 0;
  // The device object is made on first use. If that fails the dirty flag stays set, so the next
  // upload tries again.
  if (info->buffer == nullptr && Graphics_D3D11_ConstBufferInfo_MakeBuffer(info, 0) != 0) return -1;
  GraphicsApi_ID3D11DeviceContext_UpdateSubresource(info->buffer, 0, nullptr, info->memory, 0, 0);
  info->dirty = 0;
  return 0;
}

int Graphics_D3D11_ConstantBuffers_UploadDirty() {
  int result = 0;
  // One failed buffer does not stop the rest from being sent; it only turns the result into -1.
  for (D3D11ConstBufferInfo* info : kStandardBuffers)
    if (info->dirty && Graphics_D3D11_ConstBufferInfo_Upload(info) < 0) result = -1;
  return result;
}

// Forces unchanged contents out again at the next upload pass; nothing is sent here.
void Graphics_D3D11_ConstantBuffers_MarkAllDirty() {
  for (D3D11ConstBufferInfo* info : kStandardBuffers) info->dirty = 1;
}

int Graphics_D3D11_ConstantBuffers_Release() {
  for (D3D11ConstBufferInfo* info : kStandardBuffers) Graphics_D3D11_ConstBufferInfo_ReleaseBuffer(info);
  return 0;
}

}  // namespace RuZiv
