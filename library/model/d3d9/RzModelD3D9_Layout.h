#pragma once
// The Direct3D 9 model vertex layouts: which of the 54 groups (skin class,
// tangent frame, coordinate-set count) a triangle list belongs to, the
// stride and vertex format code of each group, and the writer of one list
// vertex in its group's layout. Bone numbers are stored times 3: the
// register offset of the bone's matrix from the first matrix register.

#include <cstddef>
#include <cstdint>

#include "library/model/RzModelRecords.h"

namespace RuZiv {

inline constexpr int kModelD3D9Groups = 54;

// 0 rigid, 1 up to four bones (and rigid lists of a copy-draw base), 2 up
// to eight bones; -1 for free-bone lists, which get no device buffers.
int ModelD3D9_SkinClass(const ModelBaseHandleData* base, const ModelBaseTriangleList& list);
// 1 when the list's mesh's material has a normal map.
int ModelD3D9_TangentFrame(const ModelBaseHandleData* base, const ModelBaseTriangleList& list);
// The mesh's coordinate sets, 0-8; one set counts as two.
int ModelD3D9_SetCount(const ModelBaseTriangleList& list);
// set count + 9 x (tangent + 2 x skin class); -1 for free-bone lists.
int ModelD3D9_GroupOf(const ModelBaseHandleData* base, const ModelBaseTriangleList& list);
inline int ModelD3D9_GroupSkinClass(int group) { return group / 18; }
inline int ModelD3D9_GroupTangent(int group) { return (group / 9) % 2; }
inline int ModelD3D9_GroupSetCount(int group) { return group % 9; }

// Bytes per vertex of a group.
int ModelD3D9_Stride(int skinClass, int tangent, int sets);
// The fixed vertex format of rigid vertices without tangent frame; 0 for
// the layouts that need a vertex declaration.
std::uint32_t ModelD3D9_FormatCode(int skinClass, int tangent, int sets);

// The list's position records (the pointer rounded up to 16 bytes).
std::uint8_t* ModelD3D9_PositionRecords(const void* positions);

// Writes list vertex i (copy 0) at `to` in the layout of the list's group:
// the position given, the rest from the list's position record, the mesh
// vertex and the frame's normal record. A rigid list of a copy-draw base
// gets weights 1, 0, 0, 0 and bone bytes 0.
void ModelD3D9_WriteVertex(const ModelBaseHandleData* base, const ModelBaseTriangleList& list, int i,
                           const float position[3], std::uint8_t* to);
// The list's own position of vertex i.
const float* ModelD3D9_RecordPosition(const ModelBaseTriangleList& list, int i);
// Position records lie one per list vertex from their pointer rounded up
// to 16 bytes, as far apart as the list's record kind is long (free-bone
// lists: the list's own stride); a model's position copy of a shaped list
// is laid out alike. Where vertex i's position lies in such a block, and
// the bytes a copy of the list's records takes (with the room to align).
float* ModelD3D9_PositionIn(const ModelBaseTriangleList& list, void* records, int i);
const float* ModelD3D9_PositionIn(const ModelBaseTriangleList& list, const void* records, int i);
std::size_t ModelD3D9_PositionCopyBytes(const ModelBaseTriangleList& list);

// Raises the bone bytes of one vertex of the list by `add`: all four or
// eight of a skinned list, the single one of a rigid copy-draw list.
void ModelD3D9_RaiseBones(const ModelBaseTriangleList& list, std::uint8_t* vertex, int add);

}  // namespace RuZiv
