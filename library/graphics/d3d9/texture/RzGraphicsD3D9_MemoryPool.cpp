// The pools of system-memory textures and surfaces: objects are handed out
// by key (size, format, and for textures cube flag and mip count), given
// back after a transfer, and kept for the next transfer of the same key
// until they have not been used for two seconds. Both pools share one walk;
// the two entry kinds differ only in their key and their object.

#include <cstdint>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzClock.h"
#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzThread.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_MainThreadCall.h"

namespace RuZiv {

// Keeps two fixed tables of system-memory objects and lends them out by index. A Get marks an idle
// entry of the wanted key busy, or creates one; the matching Unuse clears the mark and stamps the
// time, from which the periodic sweep judges its age. Calls flagged as coming from the loading
// thread are passed on through GraphicsApi_CallAsync, which enters the same function again with
// the flag cleared. The two WaitFor functions repeat a Get for as long as it is refused because
// entries are busy. Around a device change the objects are released first and those still on loan
// are created again afterwards.
D3D9MemoryTextureTable g_D3D9MemoryTextures = {};
D3D9MemorySurfaceTable g_D3D9MemorySurfaces = {};

namespace {

// The first failure of a run also logs the table.
bool g_TextureTableLogged = false;
bool g_SurfaceTableLogged = false;
// The last refusal of a Get came from busy entries of the key (worth
// waiting for), not from an object that could not be made.
bool g_LastRefusalBusy = false;

// The key holds full ints while Fill narrows them to the entry's field types. Width and height
// must fit in 16 signed bits and the mip count in 8 bits, or the stored values would not match the
// same key again.
struct TextureKey {
  int cube, width, height, mipCount, format;
  bool Matches(const D3D9MemoryTexture& e) const {
    return e.cube == cube && e.width == width && e.height == height && e.mipCount == mipCount && e.format == format;
  }
  void Fill(D3D9MemoryTexture* e) const {
    e->cube = static_cast<std::uint8_t>(cube);
    e->width = static_cast<std::int16_t>(width);
    e->height = static_cast<std::int16_t>(height);
    e->mipCount = static_cast<std::uint8_t>(mipCount);
    e->format = format;
  }
};

struct SurfaceKey {
  int width, height, format;
  bool Matches(const D3D9MemorySurface& e) const {
    return e.width == width && e.height == height && e.format == format;
  }
  void Fill(D3D9MemorySurface* e) const {
    e->width = static_cast<std::int16_t>(width);
    e->height = static_cast<std::int16_t>(height);
    e->format = format;
  }
};

// These overloads are all the templates below know of an entry's object, so a further pool would
// need its own ObjectOf, CreateObject and ForgetObject.
win32::IUnknown* ObjectOf(const D3D9MemoryTexture& e) { return e.texture; }
win32::IUnknown* ObjectOf(const D3D9MemorySurface& e) { return e.surface; }
int CreateObject(D3D9MemoryTexture* e) { return Graphics_D3D9_MemoryTexture_Create(e); }
int CreateObject(D3D9MemorySurface* e) { return Graphics_D3D9_MemorySurface_Create(e); }
void ForgetObject(D3D9MemoryTexture* e) { e->texture = nullptr; }
void ForgetObject(D3D9MemorySurface* e) { e->surface = nullptr; }

// The entry must be valid, because validCount drops without a check. The object may already be
// null, as it is for a busy entry after ReleaseObjectsKeepingBusy. The key fields stay behind, but
// nothing reads them while valid is 0.
template <typename Table>
void ReleaseEntry(Table& table, int index) {
  auto& e = table.entries[index];
  if (ObjectOf(e) != nullptr) GraphicsApi_IUnknown_Release(ObjectOf(e));
  ForgetObject(&e);
  e.valid = 0;
  e.busy = 0;
  e.useCount = 0;
  --table.validCount;
}

// With onlyUnused 0 busy entries go too, so no holder may still be using an index. The loop can
// stop once validCount reaches 0, since ReleaseEntry lowers it as it goes.
template <typename Table>
void ReleaseAll(Table& table, int onlyUnused) {
  for (int i = 0; i < kD3D9MemoryPoolSize && table.validCount > 0; ++i) {
    const auto& e = table.entries[i];
    if (e.valid == 0 || (onlyUnused != 0 && e.busy != 0)) continue;
    ReleaseEntry(table, i);
  }
}

// Every object released; a busy entry keeps its key and its place for its
// holder, an idle one leaves the table.
template <typename Table>
void ReleaseObjectsKeepingBusy(Table& table) {
  for (int i = 0; i < kD3D9MemoryPoolSize; ++i) {
    auto& e = table.entries[i];
    if (e.valid == 0) continue;
    if (e.busy == 0) {
      ReleaseEntry(table, i);
      continue;
    }
    // Only the object goes: valid, busy and the key stay set, which is what CreateBusyObjects
    // looks for and builds the new object from.
    if (ObjectOf(e) != nullptr) GraphicsApi_IUnknown_Release(ObjectOf(e));
    ForgetObject(&e);
  }
}

// The second half of a device change, after ReleaseObjectsKeepingBusy. An entry whose object
// cannot be made leaves the table, and its holder's later Unuse then finds valid 0 and does
// nothing.
template <typename Table>
void CreateBusyObjects(Table& table) {
  for (int i = 0; i < kD3D9MemoryPoolSize; ++i) {
    auto& e = table.entries[i];
    if (e.valid == 0 || e.busy == 0 || ObjectOf(e) != nullptr) continue;
    if (CreateObject(&e) < 0) ReleaseEntry(table, i);
  }
}

// Returns the index of an entry now marked busy, or -1 with g_LastRefusalBusy telling why. One
// pass looks for an idle match and also notes the first gap and the end of the used part, in case
// a new entry is needed.
template <typename Table, typename Key>
int Get(Table& table, const Key& key) {
  g_LastRefusalBusy = false;
  int firstFree = -1;
  int busyMatches = 0;
  int seen = 0;
  int end = 0;
  // Stopping after validCount valid entries spares the empty tail. With entries 0, 1 and 3 valid,
  // the scan ends after index 3, with firstFree 2 and end 4.
  for (int i = 0; i < kD3D9MemoryPoolSize && seen < table.validCount; ++i) {
    auto& e = table.entries[i];
    if (e.valid == 0) {
      if (firstFree < 0) firstFree = i;
      continue;
    }
    ++seen;
    end = i + 1;
    if (!key.Matches(e)) continue;
    if (e.busy == 0) {
      ++e.useCount;
      e.busy = 1;
      return i;
    }
    // A new entry is made only when fewer busy matches than the limit were found and none was
    // idle, so one key cannot fill the table. Reaching the limit is a refusal worth waiting for.
    if (++busyMatches >= kD3D9MemoryPoolBusyLimit) {
      g_LastRefusalBusy = true;
      return -1;
    }
  }
  // Without a gap the valid entries sit at the front, so end is the first index behind them. It
  // lies inside the table only while the table is not full; the full case picks its slot anew
  // below.
  int slot = firstFree >= 0 ? firstFree : end;
  if (table.validCount >= kD3D9MemoryPoolSize) {
    // Full: the least used idle entry makes room (the last of equals).
    slot = -1;
    for (int i = 0; i < kD3D9MemoryPoolSize; ++i) {
      const auto& e = table.entries[i];
      // For idle entries 0, 1 and 2 with use counts 3, 1 and 1, slot moves from 0 to 1 and then,
      // through the <=, to 2.
      if (e.busy == 0 && (slot < 0 || e.useCount <= table.entries[slot].useCount)) slot = i;
    }
    if (slot < 0) {
      g_LastRefusalBusy = true;
      return -1;
    }
    ReleaseEntry(table, slot);
  }
  auto& e = table.entries[slot];
  // The key has to be in the entry before CreateObject, which reads size and format from there.
  key.Fill(&e);
  e.useCount = 1;
  if (CreateObject(&e) < 0) {
    // Probably short of memory: every idle object is given up and the creation tried once more.
    // The new entry is not touched by this, as its valid is still 0.
    ReleaseAll(table, 1);
    if (CreateObject(&e) < 0) {
      e.useCount = 0;
      return -1;
    }
  }
  // Marked and counted only after the object exists, so a failed creation leaves validCount right.
  e.valid = 1;
  e.busy = 1;
  ++table.validCount;
  return slot;
}

// Giving back an entry twice, or one that has left the table, changes nothing, and the time of the
// first return stands. The object is kept for the next Get.
template <typename Table>
int Unuse(Table& table, int index) {
  if (index < 0 || index >= kD3D9MemoryPoolSize) return 0;
  auto& e = table.entries[index];
  if (e.valid != 0 && e.busy != 0) {
    e.busy = 0;
    e.lastGivenBack = Clock_GetMilliseconds();
  }
  return 0;
}

// Refuses on the loading thread with -1. Entries become idle only through Unuse, so lastGivenBack
// is set for each one examined here.
template <typename Table>
int ReleaseUnused(Table& table) {
  if (Graphics_D3D9_OnLoadingThread() != 0) return -1;
  const std::int32_t now = Clock_GetMilliseconds();
  for (int i = 0; i < kD3D9MemoryPoolSize && table.validCount > 0; ++i) {
    const auto& e = table.entries[i];
    if (e.valid == 0 || e.busy != 0) continue;
    // With the two-second limit, an entry given back at 10000 survives a sweep at 11999 and goes
    // at 12000.
    if (Clock_MillisecondsBetween(e.lastGivenBack, now) >= kD3D9MemoryPoolAgeMs) ReleaseEntry(table, i);
  }
  return 0;
}

// Each format passed in must take the same seven values in this order: code, width, height,
// format, allocation count, bytes and kilobytes. A total of 3145728 bytes is also shown as 3072
// KB.
void LogFailure(const char16_t* format, win32::HRESULT code, int width, int height, int entryFormat) {
  const std::uint32_t total = Memory_GetTotalSize();
  Log_Printf(format, static_cast<unsigned>(code), width, height, entryFormat, Memory_GetAllocCount(),
             static_cast<int>(total), static_cast<int>(total / 1024));
}

constexpr char16_t kTextureFailure[] =
    u"メモリテクスチャの作成に失敗しました  エラーコード:0x%08x SizeX:%d SizeY:%d Format:%d 総メモリ確保数:%d "
    u"総確保メモリサイズ:%dByte(%dKByte)";
constexpr char16_t kCubeFailure[] =
    u"メモリキューブマップテクスチャの作成に失敗しました  エラーコード:0x%08x SizeX:%d SizeY:%d Format:%d 総メモリ確保数:%d "
    u"総確保メモリサイズ:%dByte(%dKByte)";
constexpr char16_t kSurfaceFailure1[] =
    u"メモリサーフェスの作成に失敗しました PosNo.1  エラーコード:0x%08x SizeX:%d SizeY:%d Format:%d 総メモリ確保数:%d "
    u"総確保メモリサイズ:%dByte(%dKByte)";
constexpr char16_t kSurfaceFailure2[] =
    u"メモリサーフェスの作成に失敗しました PosNo.2  エラーコード:0x%08x SizeX:%d SizeY:%d Format:%d 総メモリ確保数:%d "
    u"総確保メモリサイズ:%dByte(%dKByte)";

// The four wrappers pass 0 for fromLoadingThread, so the forwarded call does the work itself and
// is not forwarded again.
int GetTextureOnMainThread(int cube, int width, int height, int mipCount, int format) {
  return Graphics_D3D9_MemoryTexture_Get(cube, width, height, mipCount, format, 0);
}
int GetSurfaceOnMainThread(int width, int height, int format) {
  return Graphics_D3D9_MemorySurface_Get(width, height, format, 0);
}
int UnuseTextureOnMainThread(int index) { return Graphics_D3D9_MemoryTexture_Unuse(index, 0); }
int UnuseSurfaceOnMainThread(int index) { return Graphics_D3D9_MemorySurface_Unuse(index, 0); }

}  // namespace

// Reads the key from the entry and sets only its texture; valid, busy and the count are left to
// the caller. A cube map takes its edge length from width, and height is ignored. On failure
// texture is null and the result is -1.
int Graphics_D3D9_MemoryTexture_Create(D3D9MemoryTexture* e) {
  win32::HRESULT result = 0;
  if (e->cube != 0) {
    d3d9::IDirect3DCubeTexture9* cube = nullptr;
    result = GraphicsApi_IDirect3DDevice9_CreateCubeTexture(static_cast<win32::UINT>(e->width), e->mipCount,
                                                            d3d9::D3DUSAGE_DYNAMIC, e->format, d3d9::D3DPOOL_SYSTEMMEM,
                                                            &cube, nullptr);
    // The object comes back through a pointer of its own type and is then stored in the field both
    // kinds share.
    e->texture = cube;
  } else {
    d3d9::IDirect3DTexture9* plain = nullptr;
    result = GraphicsApi_IDirect3DDevice9_CreateTexture(static_cast<win32::UINT>(e->width),
                                                        static_cast<win32::UINT>(e->height), e->mipCount,
                                                        d3d9::D3DUSAGE_DYNAMIC, e->format, d3d9::D3DPOOL_SYSTEMMEM,
                                                        &plain, nullptr);
    e->texture = plain;
  }
  if (result >= 0 && e->texture != nullptr) return 0;
  e->texture = nullptr;
  LogFailure(e->cube != 0 ? kCubeFailure : kTextureFailure, result, e->width, e->height, e->format);
  if (e->cube == 0 && !g_TextureTableLogged) {
    g_TextureTableLogged = true;
    LogFailure(kTextureFailure, result, e->width, e->height, e->format);
    Log_Printf(u"非管理テクスチャへのデータ転送用システムメモリ配置テクスチャの数：%d", g_D3D9MemoryTextures.validCount);
    for (int i = 0; i < kD3D9MemoryPoolSize; ++i) {
      const D3D9MemoryTexture& t = g_D3D9MemoryTextures.entries[i];
      if (t.valid == 0) continue;
      Log_Printf(u"No%d. UseFlag:%d UseCount:%d CubeMap:%d SizeX:%d SizeY:%d MipMapCount:%d Format:%d", i, t.busy,
                 static_cast<int>(t.useCount), t.cube, t.width, t.height, t.mipCount, t.format);
    }
  }
  return -1;
}

// Like the texture version, needs the key filled in and changes nothing but the object pointer,
// which is null after a failure.
int Graphics_D3D9_MemorySurface_Create(D3D9MemorySurface* e) {
  const win32::HRESULT result = GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(
      static_cast<win32::UINT>(e->width), static_cast<win32::UINT>(e->height), e->format, d3d9::D3DPOOL_SYSTEMMEM,
      &e->surface, nullptr);
  if (result >= 0 && e->surface != nullptr) return 0;
  e->surface = nullptr;
  LogFailure(kSurfaceFailure1, result, e->width, e->height, e->format);
  if (!g_SurfaceTableLogged) {
    g_SurfaceTableLogged = true;
    LogFailure(kSurfaceFailure2, result, e->width, e->height, e->format);
    Log_Printf(u"非管理テクスチャへのデータ転送用システムメモリ配置サーフェスの数：%d", g_D3D9MemorySurfaces.validCount);
    for (int i = 0; i < kD3D9MemoryPoolSize; ++i) {
      const D3D9MemorySurface& s = g_D3D9MemorySurfaces.entries[i];
      if (s.valid == 0) continue;
      Log_Printf(u"No%d. UseFlag:%d UseCount:%d SizeX:%d SizeY:%d Format:%d", i, s.busy,
                 static_cast<int>(s.useCount), s.width, s.height, s.format);
    }
  }
  return -1;
}

int Graphics_D3D9_MemoryTexture_Get(int cube, int width, int height, int mipCount, int format,
                                    int fromLoadingThread) {
  if (fromLoadingThread != 0) {
    return GraphicsApi_CallAsync<&GetTextureOnMainThread, int, int, int, int, int>(true, cube, width, height,
                                                                                    mipCount, format);
  }
  // The cube flag is brought to 0 or 1, so that callers passing different non-zero values share
  // the same entries.
  return Get(g_D3D9MemoryTextures, TextureKey{cube != 0 ? 1 : 0, width, height, mipCount, format});
}

int Graphics_D3D9_MemorySurface_Get(int width, int height, int format, int fromLoadingThread) {
  if (fromLoadingThread != 0) {
    return GraphicsApi_CallAsync<&GetSurfaceOnMainThread, int, int, int>(true, width, height, format);
  }
  return Get(g_D3D9MemorySurfaces, SurfaceKey{width, height, format});
}

// The key uses the tile's texture size, not the image's, so the system-memory copy has the
// dimensions of the texture it is transferred to or from.
int Graphics_D3D9_MemoryTexture_GetForImage(const GraphOriginalImage* original, const GraphTextureTile* tile,
                                            int fromLoadingThread) {
  return Graphics_D3D9_MemoryTexture_Get(original->request.cubeMap, tile->textureWidth, tile->textureHeight,
                                         Graphics_D3D9_MipLevelsOf(original), Graphics_D3D9_FormatOf(original),
                                         fromLoadingThread);
}

int Graphics_D3D9_MemoryTexture_Unuse(int index, int fromLoadingThread) {
  if (fromLoadingThread != 0) return GraphicsApi_CallAsync<&UnuseTextureOnMainThread, int>(true, index);
  return Unuse(g_D3D9MemoryTextures, index);
}

int Graphics_D3D9_MemorySurface_Unuse(int index, int fromLoadingThread) {
  if (fromLoadingThread != 0) return GraphicsApi_CallAsync<&UnuseSurfaceOnMainThread, int>(true, index);
  return Unuse(g_D3D9MemorySurfaces, index);
}

int Graphics_D3D9_MemoryTexture_ReleaseAll(int onlyUnused) {
  ReleaseAll(g_D3D9MemoryTextures, onlyUnused);
  return 0;
}

int Graphics_D3D9_MemorySurface_ReleaseAll(int onlyUnused) {
  ReleaseAll(g_D3D9MemorySurfaces, onlyUnused);
  return 0;
}

// The sweeps and the full release leave a call-trace entry: tests see from
// it which back end's caches a frame or a graph release reached.
int Graphics_D3D9_MemoryTexture_ReleaseUnused() {
  // Without a device nothing is swept and no trace entry is left.
  if (g_D3D9Device == nullptr) return -1;
  CallTrace_Record(__func__);
  return ReleaseUnused(g_D3D9MemoryTextures);
}
int Graphics_D3D9_MemorySurface_ReleaseUnused() {
  if (g_D3D9Device == nullptr) return -1;
  CallTrace_Record(__func__);
  return ReleaseUnused(g_D3D9MemorySurfaces);
}

// Indexes on loan stay good across the change, but the objects behind them do not: a holder must
// read the pointer from the table again after Graphics_D3D9_MemoryPools_CreateInUse, and the old
// contents are gone.
int Graphics_D3D9_MemoryPools_ReleaseForDeviceChange() {
  ReleaseObjectsKeepingBusy(g_D3D9MemoryTextures);
  ReleaseObjectsKeepingBusy(g_D3D9MemorySurfaces);
  return 0;
}

int Graphics_D3D9_MemoryPools_CreateInUse() {
  CreateBusyObjects(g_D3D9MemoryTextures);
  CreateBusyObjects(g_D3D9MemorySurfaces);
  return 0;
}

// Releases busy entries as well, so no transfer may be under way. It also works without a device,
// only leaving no trace entry then.
int Graphics_D3D9_ReleaseGraphCaches() {
  if (g_D3D9Device != nullptr) CallTrace_Record(__func__);
  Graphics_D3D9_MemoryTexture_ReleaseAll(0);
  Graphics_D3D9_MemorySurface_ReleaseAll(0);
  return 0;
}

namespace {

// Pumps messages between tries: a transfer waits for another to give an
// entry back. An object that cannot be made is not waited for.
template <typename Try>
int Wait(Try attempt) {
  for (;;) {
    const int index = attempt();
    if (index >= 0) return index;
    // Get clears the flag at its start, so it speaks of the attempt just made. Without this test a
    // failed creation would be retried forever.
    if (!g_LastRefusalBusy) return -1;
    // A non-zero result from the message pump ends the wait with -1, so callers must expect a
    // failure even when an entry would have come free later.
    if (SystemWin_ProcessMessages() != 0) return -1;
    SysThread_Sleep(1);
  }
}

}  // namespace

int Graphics_D3D9_WaitForMemorySurface(int width, int height, int format, int fromLoadingThread) {
  return Wait([&] { return Graphics_D3D9_MemorySurface_Get(width, height, format, fromLoadingThread); });
}

int Graphics_D3D9_WaitForMemoryTexture(const GraphOriginalImage* original, const GraphTextureTile* tile,
                                       int fromLoadingThread) {
  return Wait([&] { return Graphics_D3D9_MemoryTexture_GetForImage(original, tile, fromLoadingThread); });
}

}  // namespace RuZiv
