/*
 * Holds the shared operation table as a macro that takes another macro and applies it to each row.
 * Including it generates no functions; code appears only where RZ_HARDWARE_OPS is expanded, as the
 * front end does once for declarations and once for definitions. A change to a row thus alters the
 * front-end signature and what both back ends must supply. The records and window types are
 * included because the parameter lists name them.
 */
#pragma once
// The back-end operations that follow the plain dispatch rule: with the
// active API 2 the Direct3D 11 operation is called, with 1 the Direct3D 9
// one, each with the arguments unchanged and its result returned; with no
// hardware API the operation returns 0 and does nothing.
//
// RZ_HARDWARE_OPS(OP) expands OP(result type, front-end name without the
// "Graphics_Hardware_" prefix, Direct3D 11 operation, Direct3D 9 operation,
// (parameters), (arguments)) once per row. The front end's operations are
// made from it (RzGraphicsHardwareOps.h) and each back end declares its
// side from it, so the two cannot drift apart. Rows whose dispatch differs
// are written out in RzGraphicsHardwareOps.h.

#include "library/graphics/RzGraphicsRecords.h"
#include "platform/win32/windows/window_types.h"

// Parameter and argument lists are parenthesised so that their commas do not split the row, and
// both must keep the same order. Notes inside must be block comments, since a line comment would
// swallow the continued rows. Names do not always match across a row: DrawCircle calls the back
// ends' DrawCircleThin, while DrawCircleThick calls their DrawCircle, and the ovals follow the
// same pattern. Vertex and index uploads share one Direct3D 11 function but have separate Direct3D
// 9 ones. SetViewMatrix and ApplyViewMatrix differ only under Direct3D 9.
#define RZ_HARDWARE_OPS(OP)                                                                                    \
  /* state and capabilities */                                                                                \
  OP(int, ReapplyDeviceState, Graphics_D3D11_RestoreDeviceState, Graphics_D3D9_RestoreDeviceState, (), ())     \
  OP(int, SetFilter, Graphics_D3D11_SetFilter, Graphics_D3D9_Entry_SetFilter, (int filter), (filter))           \
  OP(int, UpdateDrawColor, Graphics_D3D11_UpdateDrawColor, Graphics_D3D9_UpdateDrawColor, (), ())              \
  OP(int, SetRgbConstant, Graphics_D3D11_SetRgbConstant, Graphics_D3D9_SetColorScale3D,                        \
     (int red, int green, int blue), (red, green, blue))                                                        \
  OP(int, SetBlendGraph, Graphics_D3D11_SetBlendGraph, Graphics_D3D9_SetBlendGraph,                            \
     (GraphHandleData * blendGraph, int kind, const int* parameters), (blendGraph, kind, parameters))            \
  OP(int, SupportedShaderModel, Graphics_D3D11_SupportedShaderModel, Graphics_D3D9_GetSupportedShaderModel,     \
     (), ())                                                                                                        \
  /* transforms, fog and lights */                                                                            \
  OP(int, SetWorldMatrix, Graphics_D3D11_SetWorldMatrix, Graphics_D3D9_SetWorldMatrix,                         \
     (const Matrix4F* matrix), (matrix))                                                                        \
  OP(int, ApplyWorldMatrix, Graphics_D3D11_SetWorldMatrix, Graphics_D3D9_SetWorldMatrix,                       \
     (const Matrix4F* matrix), (matrix))                                                                        \
  OP(int, SetViewMatrix, Graphics_D3D11_SetViewMatrix, Graphics_D3D9_Entry_SetViewMatrix,                       \
     (const Matrix4F* matrix), (matrix))                                                                        \
  OP(int, ApplyViewMatrix, Graphics_D3D11_SetViewMatrix, Graphics_D3D9_SetViewMatrix,                          \
     (const Matrix4F* matrix), (matrix))                                                                        \
  OP(int, ApplyProjection, Graphics_D3D11_SetProjectionMatrix, Graphics_D3D9_SetProjectionMatrix,              \
     (int ignored), (ignored))                                                                                  \
  OP(int, SwitchFog, Graphics_D3D11_SwitchFog, Graphics_D3D9_Entry_SwitchFog, (int on), (on))                   \
  OP(int, ApplyFogEnable, Graphics_D3D11_ApplyFogEnable, Graphics_D3D9_ApplyFogEnable, (), ())                 \
  OP(int, SetFogKind, Graphics_D3D11_SetFogKind, Graphics_D3D9_Entry_SetFogKind, (int mode), (mode))            \
  OP(int, SetFogRgb, Graphics_D3D11_SetFogRgb, Graphics_D3D9_Entry_SetFogRgb, (unsigned int colour), (colour))  \
  OP(int, SetFogRange, Graphics_D3D11_SetFogRange, Graphics_D3D9_SetFogRange, (float start, float end),        \
     (start, end))                                                                                              \
  OP(int, SwitchLighting, Graphics_D3D11_SetLighting, Graphics_D3D9_SetLighting, (int on), (on))                \
  OP(int, SetLight, Graphics_D3D11_SetLight, Graphics_D3D9_SetLight, (int index, const LightRecord* light),     \
     (index, light))                                                                                            \
  OP(int, EnableLight, Graphics_D3D11_EnableLight, Graphics_D3D9_EnableLight, (int index, int on), (index, on)) \
  /* draw target */                                                                                           \
  OP(int, SetDrawTarget, Graphics_D3D11_SetDrawTarget, Graphics_D3D9_SetDrawTarget,                            \
     (const DrawTargetSwitch* change), (change))                                                                \
  OP(int, SetRenderTarget, Graphics_D3D11_SetRenderTarget, Graphics_D3D9_SetRenderTarget,                      \
     (int slot, int graph, int surface, int mipLevel), (slot, graph, surface, mipLevel))                        \
  OP(int, RefreshTargetTextureFlag, Graphics_D3D11_RefreshTargetTextureFlag,                                    \
     Graphics_D3D9_RefreshTargetTextureFlag, (), ())                                                            \
  OP(int, ApplyTargetDepth, Graphics_D3D11_ApplyTargetDepth, Graphics_D3D9_ApplyTargetDepth, (), ())           \
  OP(int, ApplyDrawArea, Graphics_D3D11_ApplyDrawArea, Graphics_D3D9_ApplyDrawArea, (), ())                    \
  OP(int, ClearDrawTarget, Graphics_D3D11_ClearDrawTarget, Graphics_D3D9_ClearDrawTarget,                      \
     (const win32::RECT* rect), (rect))                                                                         \
  OP(int, PrepareFullScreenBuffer, Graphics_D3D11_PrepareFullScreenBuffer, Graphics_D3D9_PrepareFullScreenBuffer, \
     (), ())                                                                                                    \
  OP(int, LockTarget, Graphics_D3D11_LockTarget, Graphics_D3D9_LockTarget, (const TargetLockRequest* request),  \
     (request))                                                                                                 \
  OP(int, UnlockTarget, Graphics_D3D11_UnlockTarget, Graphics_D3D9_UnlockTarget, (), ())                       \
  OP(unsigned int, GetPixel, Graphics_D3D11_GetPixel, Graphics_D3D9_GetPixel, (int x, int y), (x, y))           \
  /* graphs, textures, buffers, shaders and shadow maps */                                                    \
  OP(int, CreateTexture, Graphics_D3D11_CreateTexture, Graphics_D3D9_CreateTexture,                            \
     (GraphOriginalImage * original, const BaseImage* initialImage), (original, initialImage))                  \
  OP(int, ReleaseTexture, Graphics_D3D11_ReleaseTexture, Graphics_D3D9_ReleaseTexture,                         \
     (GraphOriginalImage * original), (original))                                                               \
  OP(int, BltBmpOrBaseImageToGraph3, Graphics_D3D11_BltBmpOrBaseImageToGraph3,                                  \
     Graphics_D3D9_BltBmpOrBaseImageToGraph3, (const GraphImageTransfer* transfer), (transfer))                 \
  OP(int, CheckBlockCompressedConvert, Graphics_D3D11_CheckBlockCompressedConvert,                              \
     Graphics_D3D9_CheckBlockCompressedConvert,                                                                 \
     (GraphOriginalImage * original, const BaseImage* source, int* mustDecompress, int sourceBlockType,         \
      int* secondValue),                                                                                        \
     (original, source, mustDecompress, sourceBlockType, secondValue))                                          \
  OP(int, ClearGraph, Graphics_D3D11_ClearGraph, Graphics_D3D9_ClearGraph,                                     \
     (GraphHandleData * graph, int red, int green, int blue, int alpha, int noWait),                            \
     (graph, red, green, blue, alpha, noWait))                                                                  \
  OP(int, CopyGraphRect, Graphics_D3D11_CopyGraphRect, Graphics_D3D9_CopyGraphRect, (const GraphRectCopy* copy), \
     (copy))                                                                                                    \
  OP(int, VertexBufferUpload, Graphics_D3D11_BufferSetData, Graphics_D3D9_VertexBufferSetData,                 \
     (BufferHandleEntry * buffer, int first, const void* data, int count), (buffer, first, data, count))        \
  OP(int, IndexBufferUpload, Graphics_D3D11_BufferSetData, Graphics_D3D9_IndexBufferSetData,                   \
     (BufferHandleEntry * buffer, int first, const void* data, int count), (buffer, first, data, count))        \
  OP(int, ReleaseBuffer, Graphics_D3D11_ReleaseBuffer, Graphics_D3D9_ReleaseBuffer, (BufferHandleEntry * buffer), \
     (buffer))                                                                                                  \
  OP(int, CreateShader, Graphics_D3D11_CreateShader, Graphics_D3D9_CreateShader,                               \
     (const ShaderCreation* creation), (creation))                                                              \
  OP(int, ReleaseShader, Graphics_D3D11_ReleaseShader, Graphics_D3D9_ReleaseShader, (ShaderHandleEntry * shader), \
     (shader))                                                                                                  \
  OP(int, ReleaseShadowMap, Graphics_D3D11_ReleaseShadowMap, Graphics_D3D9_ReleaseShadowMap,                   \
     (ShadowMapEntry * shadowMap), (shadowMap))                                                                 \
  OP(int, UpdateShadowMapSlots, Graphics_D3D11_UpdateShadowMapSlots, Graphics_D3D9_UpdateShadowMapSlots, (), ())  \
  OP(int, RefreshShadowMapParam, Graphics_D3D11_RefreshShadowMapParam, Graphics_D3D9_RefreshShadowMapParam, (),    \
     ())                                                                                                        \
  OP(int, ResetShadowMapState, Graphics_D3D11_ResetShadowMapState, Graphics_D3D9_ResetShadowMapState, (), ())  \
  /* drawing: screen pixels, screen colours, fill 1 filled and 0 outline */                                   \
  OP(int, DrawGraphAt, Graphics_D3D11_DrawGraphAt, Graphics_D3D9_DrawGraphAt,                                  \
     (int x, int y, float xf, float yf, GraphHandleData* graph, GraphHandleData* blendGraph, int transparent,   \
      int integerPosition),                                                                                     \
     (x, y, xf, yf, graph, blendGraph, transparent, integerPosition))                                           \
  OP(int, DrawGraphStretched, Graphics_D3D11_DrawGraphStretched, Graphics_D3D9_DrawGraphStretched,             \
     (int left, int top, int right, int bottom, float leftF, float topF, float rightF, float bottomF,           \
      GraphHandleData* graph, GraphHandleData* blendGraph, int transparent, int integerPosition),                \
     (left, top, right, bottom, leftF, topF, rightF, bottomF, graph, blendGraph, transparent, integerPosition)) \
  OP(int, DrawGraphRotated, Graphics_D3D11_DrawGraphRotated, Graphics_D3D9_DrawGraphRotated,                   \
     (int x, int y, float xf, float yf, double scale, double angle, GraphHandleData* graph,                     \
      GraphHandleData* blendGraph, int transparent, int turn, int lastFlag, int zero),                          \
     (x, y, xf, yf, scale, angle, graph, blendGraph, transparent, turn, lastFlag, zero))                        \
  OP(int, DrawGraphQuad, Graphics_D3D11_DrawGraphQuad, Graphics_D3D9_DrawGraphQuad,                            \
     (float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, GraphHandleData* graph,  \
      GraphHandleData* blendGraph, int transparent, int lastFlag),                                              \
     (x1, y1, x2, y2, x3, y3, x4, y4, graph, blendGraph, transparent, lastFlag))                                \
  OP(int, DrawVertexList, Graphics_D3D11_DrawPrimitives, Graphics_D3D9_DrawPrimitives,                         \
     (const void* vertexList, GraphHandleData* graph, GraphHandleData* blendGraph),                             \
     (vertexList, graph, blendGraph))                                                                           \
  OP(int, DrawPolygonIndexed, Graphics_D3D11_DrawPolygonIndexed, Graphics_D3D9_DrawPolygonIndexed,             \
     (const IndexedPolygonDraw* draw), (draw))                                                                  \
  OP(int, FillBox, Graphics_D3D11_FillBox, Graphics_D3D9_FillBox,                                              \
     (int left, int top, int right, int bottom, unsigned int colour), (left, top, right, bottom, colour))       \
  OP(int, BoxOutline, Graphics_D3D11_BoxOutline, Graphics_D3D9_BoxOutline,                                     \
     (int left, int top, int right, int bottom, unsigned int colour), (left, top, right, bottom, colour))       \
  OP(int, DrawLine, Graphics_D3D11_DrawLine, Graphics_D3D9_DrawLine,                                           \
     (int x1, int y1, int x2, int y2, unsigned int colour), (x1, y1, x2, y2, colour))                           \
  OP(int, DrawTriangle, Graphics_D3D11_DrawTriangle, Graphics_D3D9_DrawTriangle,                               \
     (int x1, int y1, int x2, int y2, int x3, int y3, unsigned int colour, int fill),                           \
     (x1, y1, x2, y2, x3, y3, colour, fill))                                                                    \
  OP(int, DrawQuad, Graphics_D3D11_DrawQuad, Graphics_D3D9_DrawQuad,                                           \
     (float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, unsigned int colour,      \
      int fill),                                                                                                \
     (x1, y1, x2, y2, x3, y3, x4, y4, colour, fill))                                                            \
  OP(int, DrawCircle, Graphics_D3D11_DrawCircleThin, Graphics_D3D9_DrawCircleThin,                             \
     (int x, int y, int radius, unsigned int colour, int fill, int unused1, int unused2),                       \
     (x, y, radius, colour, fill, unused1, unused2))                                                            \
  OP(int, DrawOval, Graphics_D3D11_DrawOvalThin, Graphics_D3D9_DrawOvalThin,                                   \
     (int x, int y, int radiusX, int radiusY, unsigned int colour, int fill, int unused1, int unused2),         \
     (x, y, radiusX, radiusY, colour, fill, unused1, unused2))                                                  \
  OP(int, DrawCircleThick, Graphics_D3D11_DrawCircle, Graphics_D3D9_DrawCircle,                                \
     (int x, int y, int radius, unsigned int colour, int thickness), (x, y, radius, colour, thickness))         \
  OP(int, DrawOvalThick, Graphics_D3D11_DrawOval, Graphics_D3D9_DrawOval,                                      \
     (int x, int y, int radiusX, int radiusY, unsigned int colour, int thickness),                              \
     (x, y, radiusX, radiusY, colour, thickness))
