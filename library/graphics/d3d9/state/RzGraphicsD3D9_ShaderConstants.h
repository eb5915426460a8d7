#pragma once
// The Direct3D 9 back end's shader-constant cache. Several users write the
// device's constant registers (the back end's own drawing, the image
// filters, the model renderer, one special draw path); each keeps its own
// copy in one of four priority areas, and the device holds, for every
// register, the value of the highest active area that has set it.
// Switching areas uploads only the registers whose owner changes; an image
// of what the device holds lets the whole register state be sent again to
// a new device.

#include <cstdint>

namespace RuZiv {

// Register files: vertex float, integer, boolean, pixel float, integer,
// boolean.
inline constexpr int kD3D9ConstantFiles = 6;
inline constexpr int kD3D9ConstantAreas = 4;
inline constexpr int kD3D9ConstantMaxRegisters = 256;
inline constexpr int kD3D9ConstantBlockBytes = 4096;
// The owner of a register that no active area has set.
inline constexpr std::uint8_t kD3D9ConstantNoOwner = 255;

// Registers and bytes per register of each file.
inline constexpr int kD3D9ConstantRegisterCount[kD3D9ConstantFiles] = {256, 16, 16, 224, 16, 16};
inline constexpr int kD3D9ConstantRegisterSize[kD3D9ConstantFiles] = {16, 16, 4, 16, 16, 4};

// A half-open register range [start, end).
struct D3D9ConstantRange {
  std::uint16_t start;
  std::uint16_t end;
};

// The registers one area (or the device image) holds of one file.
struct D3D9ConstantBlock {
  // Sorted, disjoint, never touching: the registers the area has claimed.
  D3D9ConstantRange ranges[kD3D9ConstantMaxRegisters];
  int rangeCount;
  int registerCount;
  int registerSize;
  std::uint8_t data[kD3D9ConstantBlockBytes];
};

struct D3D9ShaderConstantCache {
  int areaActive[kD3D9ConstantAreas];
  unsigned int activeMask;
  D3D9ConstantBlock blocks[kD3D9ConstantFiles][kD3D9ConstantAreas];
  // 1 where the area has set the register (with or without claiming it).
  std::uint8_t used[kD3D9ConstantFiles][kD3D9ConstantAreas][kD3D9ConstantMaxRegisters];
  // What the device holds (only the data part is used).
  D3D9ConstantBlock deviceImage[kD3D9ConstantFiles];
  // The area whose value the device holds, kD3D9ConstantNoOwner for none.
  std::uint8_t owner[kD3D9ConstantFiles][kD3D9ConstantMaxRegisters];
};

extern D3D9ShaderConstantCache g_D3D9ShaderConstantCache;
// 1 while programmable shaders draw: only then does a plain upload reach
// the device (the device image is kept either way).
extern int g_D3D9ProgrammableShadersInUse;

// Zeroes the cache, sizes every block from its file, no owners, no area
// active. 0.
int Graphics_D3D9_ShaderConstant_Initialize(D3D9ShaderConstantCache* cache);
// Activates the areas of the mask (bit n = area n) and uploads every
// register whose owner changes to an active area. 0, -1 without a device.
int Graphics_D3D9_ShaderConstant_SetUseArea(D3D9ShaderConstantCache* cache, unsigned int mask);
// Stores count registers of an area from start (claiming them when mark is
// not 0) and uploads what the device should now hold when the area is
// active. 0; -1 for a file, area or range outside the cache.
int Graphics_D3D9_ShaderConstant_Set(D3D9ShaderConstantCache* cache, int file, int area, int start,
                                     const void* data, int count, int mark);
// Gives registers of an area back; each register the area owned passes to
// the nearest lower area that has set it. 0; -1 outside the cache.
int Graphics_D3D9_ShaderConstant_Reset(D3D9ShaderConstantCache* cache, int file, int area, int start,
                                       int count);
// Sends registers to the device (when shaders are in use) and to the
// device image; without data, rebuilt from each register's owner (zeros
// for none). 0, -1 without a device; other files do nothing.
int Graphics_D3D9_ShaderConstant_Upload(int count, const void* data, D3D9ShaderConstantCache* cache, int file,
                                        int start);
// Adds (set 1) or removes (0) [start, start + count) in a block's ranges.
// 0; -1 when adding would need more ranges than the block holds.
int Graphics_D3D9_ShaderConstant_MarkRange(D3D9ConstantBlock* block, int set, int start, int count);
// Writes the area number into bytes[r] for every register r the block
// claims. 0.
int Graphics_D3D9_ShaderConstant_FillUseMap(const D3D9ConstantBlock* block, std::uint8_t* bytes, int area);
// Sends the whole device image to the device. 0, -1 without a device.
int Graphics_D3D9_ShaderConstant_SendDeviceImage(const D3D9ShaderConstantCache* cache);

}  // namespace RuZiv
