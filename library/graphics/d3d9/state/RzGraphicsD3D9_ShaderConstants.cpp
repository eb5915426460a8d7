// Setting, giving back and switching the areas of the shader-constant
// cache, and uploading registers to the device.

#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"

#include <cstring>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

// Keeps a copy of the shader constants for each area and decides, register by register, whose
// value the device gets. Storing and giving back registers adjust the owner map in place and share
// one upload routine. Switching areas rebuilds the map from the claimed ranges and sends the runs
// that pass to another area. Uploads and switches also write their values into the device image,
// from which the whole register state can be sent again. Initialization has to run first: in the
// zeroed owner map, 0 would mean that area 0 owns every register.
D3D9ShaderConstantCache g_D3D9ShaderConstantCache = {};
int g_D3D9ProgrammableShadersInUse = 0;

namespace {

using OwnerMap = std::uint8_t[kD3D9ConstantFiles][kD3D9ConstantMaxRegisters];

bool HasDevice() { return GraphicsApi_IDirect3DDevice9_IsValid() != 0; }

bool ValidRange(int file, int start, int count) {
  // Comparing count with what is left after start avoids the sum start + count, which could
  // overflow. In file 3, with 224 registers, start 220 takes a count of 4 but not 5; start 224
  // passes only with count 0.
  return file >= 0 && file < kD3D9ConstantFiles && start >= 0 && count >= 0 &&
         start <= kD3D9ConstantRegisterCount[file] && count <= kD3D9ConstantRegisterCount[file] - start;
}

bool ValidArea(int area) { return area >= 0 && area < kD3D9ConstantAreas; }

// Files 0 to 2 go to the vertex shader and 3 to 5 to the pixel shader, so the default case is file
// 5 once the range was checked. The count is in registers, not bytes: a float or integer register
// is four 4-byte values, a boolean one a single BOOL.
void SendToDevice(int file, int start, const std::uint8_t* values, int count) {
  const auto first = static_cast<win32::UINT>(start);
  const auto n = static_cast<win32::UINT>(count);
  switch (file) {
    case 0:
      GraphicsApi_IDirect3DDevice9_SetVertexShaderConstantF(first, reinterpret_cast<const float*>(values), n);
      break;
    case 1:
      GraphicsApi_IDirect3DDevice9_SetVertexShaderConstantI(first, reinterpret_cast<const int*>(values), n);
      break;
    case 2:
      GraphicsApi_IDirect3DDevice9_SetVertexShaderConstantB(first,
                                                            reinterpret_cast<const win32::BOOL*>(values), n);
      break;
    case 3:
      GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantF(first, reinterpret_cast<const float*>(values), n);
      break;
    case 4:
      GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantI(first, reinterpret_cast<const int*>(values), n);
      break;
    default:
      GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantB(first,
                                                           reinterpret_cast<const win32::BOOL*>(values), n);
      break;
  }
}

// The values the device should hold for [start, start + count): each
// register's owner's data, zeros where there is no owner.
void GatherOwnersValues(const D3D9ShaderConstantCache& cache, int file, int start, int count,
                        std::uint8_t* values) {
  const int size = kD3D9ConstantRegisterSize[file];
  for (int i = 0; i < count; ++i) {
    const int reg = start + i;
    const std::uint8_t owner = cache.owner[file][reg];
    std::uint8_t* to = values + i * size;
    // The test must come first: 255 is no area, and using it as an index would read far outside
    // the blocks.
    if (owner == kD3D9ConstantNoOwner)
      std::memset(to, 0, static_cast<std::size_t>(size));
    else
      std::memcpy(to, cache.blocks[file][owner].data + reg * size, static_cast<std::size_t>(size));
  }
}

void CopyToDeviceImage(D3D9ShaderConstantCache& cache, int file, int start, const std::uint8_t* values,
                       int count) {
  const int size = kD3D9ConstantRegisterSize[file];
  std::memcpy(cache.deviceImage[file].data + start * size, values, static_cast<std::size_t>(count * size));
}

// The nearest area below `area` that has set the register, or no owner.
std::uint8_t NextLowerUser(const D3D9ShaderConstantCache& cache, int file, int area, int reg) {
  // Looks at the used flags, not the claimed ranges, so a register stored without a claim is found
  // too.
  for (int lower = area - 1; lower >= 0; --lower)
    if (cache.used[file][lower][reg] != 0) return static_cast<std::uint8_t>(lower);
  return kD3D9ConstantNoOwner;
}

// The owners the active areas give each register: the highest active area
// claiming it wins.
void BuildOwnerMap(const D3D9ShaderConstantCache& cache, OwnerMap& map) {
  // memset can fill the map because an owner is a single byte.
  std::memset(map, kD3D9ConstantNoOwner, sizeof(OwnerMap));
  // Areas go from low to high so that a later one overwrites an earlier one. With mask 5, a
  // register claimed by areas 0 and 2 ends up with 2.
  for (int area = 0; area < kD3D9ConstantAreas; ++area) {
    if (cache.areaActive[area] == 0) continue;
    for (int file = 0; file < kD3D9ConstantFiles; ++file)
      Graphics_D3D9_ShaderConstant_FillUseMap(&cache.blocks[file][area], map[file], area);
  }
}

// Sends every run of registers whose new owner is an area other than the
// current one, then takes the new owners.
void UploadOwnerChanges(D3D9ShaderConstantCache& cache, const OwnerMap& next) {
  // One block's size is enough for any file: the largest has 256 registers of 16 bytes, which is
  // 4096.
  std::uint8_t values[kD3D9ConstantBlockBytes];
  for (int file = 0; file < kD3D9ConstantFiles; ++file) {
    const int registers = kD3D9ConstantRegisterCount[file];
    // A register that loses its owner does not count as a change: nothing is sent for it, and the
    // device and its image keep the old value.
    auto changes = [&](int reg) {
      return next[file][reg] != kD3D9ConstantNoOwner && next[file][reg] != cache.owner[file][reg];
    };
    int reg = 0;
    while (reg < registers) {
      if (!changes(reg)) {
        ++reg;
        continue;
      }
      const int start = reg;
      while (reg < registers && changes(reg)) ++reg;
      // The values come from the new owners: store them before gathering.
      std::memcpy(cache.owner[file] + start, next[file] + start, static_cast<std::size_t>(reg - start));
      GatherOwnersValues(cache, file, start, reg - start, values);
      SendToDevice(file, start, values, reg - start);
      CopyToDeviceImage(cache, file, start, values, reg - start);
    }
    // Also takes over the registers left without an owner, which the runs above skipped.
    std::memcpy(cache.owner[file], next[file], kD3D9ConstantMaxRegisters);
  }
}

}  // namespace

int Graphics_D3D9_ShaderConstant_Initialize(D3D9ShaderConstantCache* cache) {
  std::memset(cache, 0, sizeof *cache);
  for (int file = 0; file < kD3D9ConstantFiles; ++file) {
    for (D3D9ConstantBlock& block : cache->blocks[file]) {
      block.registerCount = kD3D9ConstantRegisterCount[file];
      block.registerSize = kD3D9ConstantRegisterSize[file];
    }
  }
  // Has to follow the zeroing, since an owner of 0 stands for area 0.
  std::memset(cache->owner, kD3D9ConstantNoOwner, sizeof cache->owner);
  return 0;
}

int Graphics_D3D9_ShaderConstant_Upload(int count, const void* data, D3D9ShaderConstantCache* cache, int file,
                                        int start) {
  if (!HasDevice()) return -1;
  if (!ValidRange(file, start, count) || count == 0) return 0;
  std::uint8_t gathered[kD3D9ConstantBlockBytes];
  const auto* values = static_cast<const std::uint8_t*>(data);
  // Without data the values are put together from the owners, so the owner map has to be up to
  // date before this call.
  if (values == nullptr) {
    GatherOwnersValues(*cache, file, start, count, gathered);
    values = gathered;
  }
  if (g_D3D9ProgrammableShadersInUse == 1) SendToDevice(file, start, values, count);
  // Done even when nothing was sent, so that Graphics_D3D9_ShaderConstant_SendDeviceImage can
  // deliver the values later.
  CopyToDeviceImage(*cache, file, start, values, count);
  return 0;
}

// The values go into the area's own block whether or not it is active; an inactive area changes
// neither the owner map nor the device, and its claimed registers show up once SetUseArea
// activates it.
int Graphics_D3D9_ShaderConstant_Set(D3D9ShaderConstantCache* cache, int file, int area, int start,
                                     const void* data, int count, int mark) {
  if (!ValidRange(file, start, count) || !ValidArea(area) || (data == nullptr && count > 0)) return -1;
  D3D9ConstantBlock& block = cache->blocks[file][area];
  if (mark != 0) Graphics_D3D9_ShaderConstant_MarkRange(&block, 1, start, count);
  const int size = kD3D9ConstantRegisterSize[file];
  // A count of 0 may come with null data, which must not reach memcpy.
  if (count > 0) std::memcpy(block.data + start * size, data, static_cast<std::size_t>(count * size));
  const bool active = cache->areaActive[area] != 0;
  bool higherHolds = false;
  for (int reg = start; reg < start + count; ++reg) {
    cache->used[file][area][reg] = 1;
    if (!active) continue;
    std::uint8_t& owner = cache->owner[file][reg];
    // No owner is 255, larger than any area, so it needs its own test beside the comparison.
    if (owner == kD3D9ConstantNoOwner || owner <= area)
      owner = static_cast<std::uint8_t>(area);
    else
      higherHolds = true;
  }
  // The caller's data can go out directly only if this area now owns the whole range. If area 1
  // stores registers 4 to 6 while area 2 owns 5, the upload gathers 4 and 6 from area 1 and 5 from
  // area 2.
  if (active) Graphics_D3D9_ShaderConstant_Upload(count, higherHolds ? nullptr : data, cache, file, start);
  return 0;
}

int Graphics_D3D9_ShaderConstant_Reset(D3D9ShaderConstantCache* cache, int file, int area, int start,
                                       int count) {
  if (!ValidRange(file, start, count) || !ValidArea(area)) return -1;
  Graphics_D3D9_ShaderConstant_MarkRange(&cache->blocks[file][area], 0, start, count);
  bool movedDown = false;
  for (int reg = start; reg < start + count; ++reg) {
    cache->used[file][area][reg] = 0;
    std::uint8_t& owner = cache->owner[file][reg];
    // Registers owned by another area, or by none, keep their owner; only this area's claim and
    // used flag go.
    if (owner != area) continue;
    owner = NextLowerUser(*cache, file, area, reg);
    if (owner != kD3D9ConstantNoOwner) movedDown = true;
  }
  // The whole range is sent again from its owners, so registers left without one go out as zeros.
  // If no register passed to a lower area, nothing is sent and the device keeps its values.
  if (movedDown) Graphics_D3D9_ShaderConstant_Upload(count, nullptr, cache, file, start);
  return 0;
}

int Graphics_D3D9_ShaderConstant_SetUseArea(D3D9ShaderConstantCache* cache, unsigned int mask) {
  if (!HasDevice()) return -1;
  if (mask == cache->activeMask) return 0;
  cache->activeMask = mask;
  // Bit n switches area n: mask 5 activates areas 0 and 2. The flags must be set before
  // BuildOwnerMap, which reads them.
  for (int area = 0; area < kD3D9ConstantAreas; ++area) cache->areaActive[area] = (mask >> area) & 1u;
  OwnerMap next;
  BuildOwnerMap(*cache, next);
  UploadOwnerChanges(*cache, next);
  return 0;
}

// Sends each file from register 0 in full, whatever g_D3D9ProgrammableShadersInUse says, and
// leaves the owners alone.
int Graphics_D3D9_ShaderConstant_SendDeviceImage(const D3D9ShaderConstantCache* cache) {
  if (!HasDevice()) return -1;
  for (int file = 0; file < kD3D9ConstantFiles; ++file)
    SendToDevice(file, 0, cache->deviceImage[file].data, kD3D9ConstantRegisterCount[file]);
  return 0;
}

}  // namespace RuZiv
