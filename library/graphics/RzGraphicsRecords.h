#pragma once
// The front end's records that the back-end operations take by pointer.
// Each is defined with the part of the front end that owns it (graphs,
// textures, buffers, shaders, shadow maps, lights, transfers, locks); the
// dispatch only passes them on.

namespace RuZiv {

struct BaseImage;
struct BufferHandleEntry;
struct ConstantBufferEntry;
struct DrawTargetSwitch;
struct GraphHandleData;
struct GraphImageTransfer;
struct GraphOriginalImage;
struct GraphRectCopy;
struct IndexedPolygonDraw;
struct LightRecord;
struct Matrix4;
using Matrix4F = Matrix4;
struct MovieHandleData;
struct ShaderCreation;
struct ShaderHandleEntry;
struct ShadowMapEntry;
struct TargetLockRequest;

}  // namespace RuZiv
