/*
 * Makes constant buffers on the device, tracks them on a doubly linked list and takes them out of
 * the pipeline before they are released. Create allocates a record and passes it to MakeBuffer,
 * which also serves the standard records; ReleaseBuffer undoes MakeBuffer, and Delete then frees
 * the record. The list, its count and the records' buffer pointers are changed here under one
 * lock. Pixel-shader binding goes through the state cache, whose slots Unbind searches when a
 * buffer goes away.
 */
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/threads/RzThread.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

D3D11ConstBufferInfo* g_D3D11ConstBufferList = nullptr;
int g_D3D11ConstBufferCount = 0;

namespace {

// Records may be made and deleted by loading threads.
struct ConstBufferLock {
  SysLock lock;
  ConstBufferLock() { SysLock_Init(&lock); }
  ~ConstBufferLock() { SysLock_Delete(&lock); }
};
ConstBufferLock g_Lock;

// Holds the list lock for the enclosing scope, so an early return leaves it too.
class Locked {
 public:
  Locked() { SysLock_Enter(&g_Lock.lock, __FILE__, __LINE__); }
  ~Locked() { SysLock_Leave(&g_Lock.lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

// The caller holds the lock. The record must not be on the list already, or its links would be
// overwritten and the count would be one too high.
void Link(D3D11ConstBufferInfo* info) {
  info->prev = nullptr;
  info->next = g_D3D11ConstBufferList;
  if (g_D3D11ConstBufferList != nullptr) g_D3D11ConstBufferList->prev = info;
  g_D3D11ConstBufferList = info;
  ++g_D3D11ConstBufferCount;
}

// The caller holds the lock. A record without a prev is on the list only if it is the head, so one
// that was not linked, or was unlinked before, is left alone and does not lower the count.
void Unlink(D3D11ConstBufferInfo* info) {
  if (info->prev != nullptr) {
    info->prev->next = info->next;
  } else if (g_D3D11ConstBufferList == info) {
    g_D3D11ConstBufferList = info->next;
  } else {
    return;  // not on the list
  }
  if (info->next != nullptr) info->next->prev = info->prev;
  info->next = nullptr;
  info->prev = nullptr;
  --g_D3D11ConstBufferCount;
}

// Takes the buffer out of every slot the state cache records it in.
void Unbind(d3d11::ID3D11Buffer* buffer) {
  D3D11StateCache& cache = g_D3D11StateCache;
  // One buffer can sit in several slots and in both stages, so the search goes on after a match.
  for (int slot = 0; slot < kD3D11ConstantBufferSlots; ++slot) {
    d3d11::ID3D11Buffer* none = nullptr;
    if (cache.vsConstantBuffers[slot] == buffer) {
      GraphicsApi_ID3D11DeviceContext_VSSetConstantBuffers(static_cast<win32::UINT>(slot), 1, &none);
      cache.vsConstantBuffers[slot] = nullptr;
    }
    if (cache.psConstantBuffers[slot] == buffer) {
      GraphicsApi_ID3D11DeviceContext_PSSetConstantBuffers(static_cast<win32::UINT>(slot), 1, &none);
      cache.psConstantBuffers[slot] = nullptr;
    }
  }
}

}  // namespace

// The record must have its size set, hold no buffer and be off the list. On failure it is left as
// it was.
int Graphics_D3D11_ConstBufferInfo_MakeBuffer(D3D11ConstBufferInfo* info, int loadingThread) {
  const d3d11::D3D11_BUFFER_DESC desc = {static_cast<win32::UINT>(info->size),
                                         d3d11::D3D11_USAGE_DEFAULT,
                                         d3d11::D3D11_BIND_CONSTANT_BUFFER,
                                         0,
                                         0,
                                         0};
  d3d11::ID3D11Buffer* buffer = nullptr;
  if (GraphicsApi_ID3D11Device_CreateBuffer_ASync(&desc, nullptr, &buffer, loadingThread) != win32::S_OK) {
    Log_Add(u"定数バッファ用の ID3D11Buffer の作成に失敗しました\n");
    return -1;
  }
  // Taken only after the device call, so a loading thread does not hold the lock while the main
  // thread makes the buffer.
  Locked locked;
  info->buffer = buffer;
  Link(info);
  return 0;
}

void Graphics_D3D11_ConstBufferInfo_ReleaseBuffer(D3D11ConstBufferInfo* info) {
  Locked locked;
  if (info->buffer != nullptr) {
    // The unbinding calls need a working device, so they are skipped without one; the buffer's
    // reference is dropped either way.
    if (GraphicsApi_ID3D11Device_IsValid() != 0) Unbind(info->buffer);
    GraphicsApi_ID3D11Buffer_Release(info->buffer);
    info->buffer = nullptr;
  }
  Unlink(info);
}

D3D11ConstBufferInfo* Graphics_D3D11_ConstBufferInfo_Create(int size, int loadingThread) {
  // Direct3D 11 wants constant buffers in multiples of 16 bytes: 64 passes, 72 is refused.
  if (size <= 0 || size % 16 != 0) {
    Log_Add(u"定数バッファのサイズは１６の倍数である必要があります\n");
    return nullptr;
  }
  // Record and contents share one block, the contents right behind the record, so a single
  // Memory_Free gives back both.
  void* memory =
      Memory_AllocZeroed(sizeof(D3D11ConstBufferInfo) + static_cast<std::size_t>(size), __FILE__, __LINE__);
  if (memory == nullptr) {
    Log_Add(u"定数バッファ情報を格納するメモリ領域の確保に失敗しました\n");
    return nullptr;
  }
  auto* info = static_cast<D3D11ConstBufferInfo*>(memory);
  info->size = size;
  info->memory = static_cast<unsigned char*>(memory) + sizeof(D3D11ConstBufferInfo);
  if (Graphics_D3D11_ConstBufferInfo_MakeBuffer(info, loadingThread) != 0) {
    Memory_Free(memory);
    return nullptr;
  }
  return info;
}

// Meant for records from Create, because info itself is freed as the start of an allocated block.
int Graphics_D3D11_ConstBufferInfo_Delete(D3D11ConstBufferInfo* info) {
  if (info == nullptr) return 0;
  Graphics_D3D11_ConstBufferInfo_ReleaseBuffer(info);
  Memory_Free(info);
  return 0;
}

int Graphics_D3D11_ConstBufferInfo_SetPS(int first, int count, D3D11ConstBufferInfo* const* infos) {
  // With 14 slots, first 12 and count 2 reach the last slot, 13, while count 3 is refused. A null
  // entry in infos leaves its slot without a buffer.
  if (first < 0 || count < 0 || first + count > kD3D11ConstantBufferSlots) return -1;
  d3d11::ID3D11Buffer* buffers[kD3D11ConstantBufferSlots] = {};
  for (int i = 0; i < count; ++i) buffers[i] = infos[i] != nullptr ? infos[i]->buffer : nullptr;
  return Graphics_D3D11_StateCache_SetPSConstantBuffers(first, count, buffers);
}

int Graphics_D3D11_ConstantBuffers_Create() {
  Log_Add(u"各種シェーダー用定数バッファの作成.... ");
  for (D3D11ConstBufferInfo* info : g_D3D11StandardConstBuffers) {
    // Records that already have a buffer are passed over, which keeps them from being linked twice
    // when the call is repeated.
    if (info->buffer == nullptr && Graphics_D3D11_ConstBufferInfo_MakeBuffer(info, 0) != 0) {
      Log_Add(u"失敗\n");
      Graphics_D3D11_ConstantBuffers_Release();
      return -1;
    }
  }
  Log_Add(u"成功\n");
  return 0;
}

int Graphics_D3D11_ReleaseConstantBuffer(ConstantBufferEntry* buffer) {
  if (buffer == nullptr) return 0;
  Graphics_D3D11_ConstBufferInfo_Delete(buffer->d3d11Buffer);
  // Cleared so that a second call hands Delete a null pointer, which it ignores.
  buffer->d3d11Buffer = nullptr;
  return 0;
}

int Graphics_D3D11_SetRgbConstant(int r, int g, int b) {
  if (GraphicsApi_ID3D11Device_IsValid() == 0) return -1;
  // Flushed before the write, so that drawing queued under the old colour does not pick up the new
  // one.
  StateCache_FlushPending();
  const float rgb[4] = {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                        static_cast<float>(b) / 255.0f, 0.0f};
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBPixelBase, d3d11_cb::kRgbConstant, rgb, 4);
  return 0;
}

}  // namespace RuZiv
