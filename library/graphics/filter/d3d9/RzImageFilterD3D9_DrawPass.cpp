// The draws of the Direct3D 9 filters: a kind call's frame around its
// pass (the user-shader selection saved and given back, the constants in
// area 1 of the constant cache and released after), the pass itself as a
// pre-transformed triangle strip with the selected user pixel shader, and
// the plain rectangle draw that copies a shadow map.

#include <cstdint>
#include <cstring>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_GraphDraw.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_UserShaderDraw.h"
#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/filter/RzImageFilterDeviceConstants.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"
#include "library/graphics/filter/d3d9/RzImageFilterD3D9_Internal.h"
#include "library/graphics/hardware3d/RzGraphicsUserShader.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

// KindCall passes this file and the area below to both Set and Reset of the constant cache; the
// two calls must name the same pair, or the constants of a pass would stay behind.
constexpr int kPixelFloatFile = 3;
constexpr int kFilterArea = 1;
constexpr int kFilterNearest = 0;
constexpr int kFilterBilinear = 1;
// Positions with colour, specular and two coordinate sets (40 bytes), and
// with colour and eight sets (84 bytes).
constexpr d3d9::DWORD kPlainFormat = 0x004 | 0x040 | 0x080 | 0x200;
constexpr d3d9::DWORD kQuadFormat = 0x004 | 0x040 | 0x800;
// Four position floats, one colour, one specular and two pairs make 10; four, one and eight pairs
// make 21. Draw turns these into the vertex stride, so they must change together with the formats
// above.
constexpr int kPlainFloats = 10;
constexpr int kQuadFloats = 21;
constexpr int kTriangleStrip = 5;
constexpr int kAddressClamp = 3;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr int kTransparentDraw = d3d9_draw_flags::kTransparent;

// Fills the four position floats that both layouts start with. The corner is already in target
// pixels, hence depth 0 and a reciprocal w of 1, and no transform moves it.
void SetCorner(float* v, float x, float y) {
  v[0] = x;
  v[1] = y;
  v[2] = 0.0f;
  v[3] = 1.0f;
}

// A shadow map's texture is exactly its size and holds one 16-bit channel
// of depths, float or not.
bool ResolveShadowMap(ObjectHandle handle, D3D9FilterSurface* out) {
  ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle);
  // Both are needed: the texture is what a pass reads, the surface what it draws into.
  if (map == nullptr || map->d3d9Texture == nullptr || map->d3d9Surface == nullptr) return false;
  *out = D3D9FilterSurface{};
  // A set shadowMap is how DrawPass tells a map from a graph, and DownScale refuses a surface that
  // has no graph.
  out->shadowMap = map;
  out->texture = map->d3d9Texture;
  out->target = map->d3d9Surface;
  out->floatFlag = map->floatFlag != 0 ? 1 : 0;
  out->floatBits = 16;
  out->width = out->textureWidth = map->width;
  out->height = out->textureHeight = map->height;
  return out->textureWidth > 0 && out->textureHeight > 0;
}

// The surface a pass draws into; null when the handle is neither.
d3d9::IDirect3DSurface9* TargetOf(ObjectHandle destination) {
  // The screen is a special value, not a handle to look up, so it is tested before Resolve.
  if (destination == kImageFilterScreen) return Graphics_D3D9_ScreenSurface();
  D3D9FilterSurface target{};
  if (!ImageFilter_D3D9_Resolve(destination, &target)) return nullptr;
  return target.target;
}

// Draws into a multisampled graph land in its separate surface, while later passes read its
// texture. This carries the picture over once the strip is drawn; other targets need nothing. Draw
// begins the scene again for the next pass.
void ResolveDrawn(ObjectHandle destination) {
  if (destination == kImageFilterScreen || Graphics_Graph_HasAltSurfaceFlag(destination) == 0) return;
  Graphics_D3D9_EndScene();
  if (D3D9TextureData* data = Graphics_D3D9_FirstTileOf(Graphics_Graph_Lookup(destination)); data != nullptr)
    Graphics_D3D9_Texture_ResolveMSAA(data, 0);
}

// The strip drawn with whatever the user-shader selection holds (its
// set-up finds a shadow map's texture by the handle as it finds a graph's).
void Draw(d3d9::IDirect3DSurface9* target, const float* vertices, bool quad) {
  // Draws still waiting have to go out before the target changes, or they would end up in the
  // filter's target.
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  Graphics_D3D9_StateCache_SetRenderTarget(target, 0);
  Graphics_D3D9_BeginScene();
  // The set-up works from the current selection, so the pixel shader and textures must be chosen
  // before Draw is called.
  Graphics_D3D9_SetupUserShaderDraw(0, 0, 1, 1);
  // Samplers 0 and 1 carry the source and the blend or extra image. Clamping keeps a bilinear tap
  // at the border from fetching texels of the opposite edge.
  for (int sampler = 0; sampler < 2; ++sampler)
    Graphics_D3D9_StateCache_SetTextureAddress(kAddressClamp, sampler);
  Graphics_D3D9_StateCache_SetFVF(quad ? kQuadFormat : kPlainFormat);
  // Two triangles of a strip use exactly four corners; the stride is 40 bytes for the plain layout
  // and 84 for the quad.
  GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(kTriangleStrip, 2, vertices,
                                               (quad ? kQuadFloats : kPlainFloats) * sizeof(float));
  ++g_GraphicsState.frameDrawCalls;
}

// The highest register written plus one.
int WrittenCount(const D3D11FilterConstants& constants) {
  // Gaps count too: with only registers 0 and 5 written the result is 6, and registers 1 to 4 are
  // sent with whatever the set holds. Nothing written gives 0.
  int count = 0;
  for (int r = 0; r < kD3D11FilterRegisterCount; ++r)
    if (constants.written[r]) count = r + 1;
  return count;
}

// A shadow map filtered onto itself would be read while it is drawn into:
// the pass reads a copy of it in work slot 0 instead (free, as the target
// is the map itself), 32-bit floats that hold its depths unchanged.
bool CopyShadowMap(ObjectHandle map, D3D9FilterSurface* source, ObjectHandle* copy) {
  *copy = ImageFilter_D3D9_GetWorkTexture(static_cast<unsigned>(source->width),
                                          static_cast<unsigned>(source->height), 1, 32, 0);
  D3D9FilterSurface work{};
  if (*copy < 0 || !ImageFilter_D3D9_Resolve(*copy, &work)) return false;
  const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  // The map is drawn at its own size into the top left of the work texture, which may be larger.
  // DrawPass computes a plain rectangle's coordinates only after *source is replaced, so they are
  // divided by the work texture's size, not the map's.
  const float to[4] = {0.0f, 0.0f, static_cast<float>(source->width), static_cast<float>(source->height)};
  ImageFilter_D3D9_DrawShadowMapRect(map, uv, work.target, to);
  *source = work;
  return true;
}

}  // namespace

// Turns a graph or shadow map handle into the texture to read, the surface to draw into and their
// sizes. On false, *out may be untouched or partly usable, so callers must not read it.
bool ImageFilter_D3D9_Resolve(ObjectHandle handle, D3D9FilterSurface* out) {
  if ((handle & kHandleTypeMask) >> kHandleTypeShift != kHandleType_Graph)
    return ResolveShadowMap(handle, out);
  // A load still running for this handle has to finish before its tiles and textures are looked
  // at.
  Handle_WaitAsync(handle);
  GraphHandleData* graph = Graphics_Graph_Lookup(handle);
  if (graph == nullptr || graph->original == nullptr || graph->image.hardware.drawTileCount < 1) return false;
  // Only the first tile is taken; the offset and size reported below are that tile's.
  const GraphDrawTile& division = Graph_DrawTiles(graph)[0];
  if (division.tile == nullptr) return false;
  const D3D9TextureData* data = Graphics_D3D9_TextureDataOf(division.tile);
  if (data == nullptr || data->texture == nullptr) return false;
  *out = D3D9FilterSurface{};
  out->graph = graph;
  out->texture = Graphics_D3D9_PlainTexture(data);
  // A multisampled graph is drawn through its multisample surface, and ResolveDrawn brings the
  // result into the texture afterwards.
  out->target = Graphics_Graph_HasAltSurfaceFlag(handle) != 0 && data->multisampleSurface != nullptr
                    ? data->multisampleSurface
                    : data->surfaces[0];
  const GraphTextureRequest& request = graph->original->request;
  out->floatFlag = request.floatChannels != 0 ? 1 : 0;
  // Anything but 32 is reported as 16, even for a graph without float channels, so this means
  // something only when floatFlag is set.
  out->floatBits = request.channelBits == 32 ? 32 : 16;
  // The tile's place inside its texture. It can be smaller than textureWidth x textureHeight, and
  // texture coordinates are divided by the latter.
  out->texX = division.texX;
  out->texY = division.texY;
  out->width = division.width;
  out->height = division.height;
  Graphics_Graph_QueryTextureSize(handle, &out->textureWidth, &out->textureHeight);
  return out->textureWidth > 0 && out->textureHeight > 0;
}

// On failure both sizes become 1, not 0, because Gauss and Resample divide by them without
// checking the result.
bool ImageFilter_D3D9_TextureSize(ObjectHandle handle, int* width, int* height) {
  D3D9FilterSurface surface{};
  const bool resolved = ImageFilter_D3D9_Resolve(handle, &surface);
  *width = resolved ? surface.textureWidth : 1;
  *height = resolved ? surface.textureHeight : 1;
  return resolved;
}

void ImageFilter_D3D9_SaveShaderSelection(FilterShaderSelection* selection, int textureCount) {
  const GraphicsState& g = g_GraphicsState;
  selection->vertexShader = g.userVertexShader;
  selection->pixelShader = g.userPixelShader;
  Graphics_D3D9_ShaderConstant_SetUseArea(&g_D3D9ShaderConstantCache, 3);
  selection->textureCount = textureCount;
  // Slots beyond the count are not given back, so a call that binds texture 1 must ask for two.
  for (int i = 0; i < textureCount && i < 8; ++i) selection->textures[i] = g.userShaderTextures[i];
}

void ImageFilter_D3D9_RestoreShaderSelection(const FilterShaderSelection* selection) {
  for (int i = 0; i < selection->textureCount && i < 8; ++i) {
    // A saved handle of 0 counts as no texture, like the negative ones, and goes back as -1.
    Graphics_Shader_BindTexture(i, selection->textures[i] > 0 ? selection->textures[i] : -1);
  }
  Graphics_Shader_SelectVertex(selection->vertexShader);
  Graphics_Shader_SelectPixel(selection->pixelShader);
}

int ImageFilter_D3D9_DrawPass(int divisor, const ImageFilterRun* run, const float* vertices) {
  D3D9FilterSurface source{};
  if (!ImageFilter_D3D9_Resolve(run->source, &source)) return -1;
  d3d9::IDirect3DSurface9* target = TargetOf(run->destination);
  if (target == nullptr) return -1;
  ObjectHandle read = run->source;
  if (source.shadowMap != nullptr && run->source == run->destination &&
      !CopyShadowMap(run->source, &source, &read))
    return -1;

  int readArea[4];
  ImageFilter_PassReadRect(run, readArea);
  const int fromX = readArea[0];
  const int fromY = readArea[1];
  const int w = readArea[2] - readArea[0];
  const int h = readArea[3] - readArea[1];
  // Colour and specular (elements 4 and 5) stay zero, as do the second coordinates (8 and 9) when
  // there is no blend.
  float plain[4 * kPlainFloats] = {};
  if (vertices == nullptr) {
    // Pixel centres lie on whole coordinates here. At position 0 and 64 texels wide the edges are
    // -0.5 and 63.5, so pixels 0 to 63 are covered and each samples the middle of its own texel.
    const float x1 = static_cast<float>(run->destPos[0]) - 0.5f;
    const float y1 = static_cast<float>(run->destPos[1]) - 0.5f;
    // The division drops the remainder: 101 texels with divisor 4 draw 25 pixels. The texture
    // coordinates still span all 101.
    const float x2 = x1 + static_cast<float>(divisor > 1 ? w / divisor : w);
    const float y2 = y1 + static_cast<float>(divisor > 1 ? h / divisor : h);
    const float tw = static_cast<float>(source.textureWidth);
    const float th = static_cast<float>(source.textureHeight);
    for (int corner = 0; corner < 4; ++corner) {
      float* v = plain + corner * kPlainFloats;
      // Bit 0 selects right and bit 1 bottom, giving top left, top right, bottom left, bottom
      // right, the order a strip needs.
      const int right = corner & 1;
      const int bottom = corner >> 1;
      SetCorner(v, right != 0 ? x2 : x1, bottom != 0 ? y2 : y1);
      // For example, reading 64 texels from 32 in a texture 256 wide gives 0.125 on the left and
      // 0.375 on the right.
      v[6] = static_cast<float>(fromX + right * w) / tw;
      v[7] = static_cast<float>(fromY + bottom * h) / th;
    }
  }
  if (run->isBlend != 0) {
    D3D9FilterSurface blend{};
    if (!ImageFilter_D3D9_Resolve(run->blendSource, &blend)) return -1;
    if (vertices == nullptr) {
      const int tx = blend.texX;
      const int ty = blend.texY;
      // Without a blend position the blend image's whole area is stretched over the drawn
      // rectangle.
      int area[4] = {tx, ty, tx + blend.width, ty + blend.height};
      if (run->useBlendPos != 0) {
        area[0] = tx + run->blendPos[0];
        area[1] = ty + run->blendPos[1];
        // With a first position only, the area takes the source's size: position 10 and width 64
        // give 10 to 74, one blend texel per source texel. A second position sets the far corner
        // instead, which scales the blend image. It is ignored without the first.
        area[2] = run->useBlendPos2 != 0 ? tx + run->blendPos2[0] : area[0] + w;
        area[3] = run->useBlendPos2 != 0 ? ty + run->blendPos2[1] : area[1] + h;
      }
      for (int corner = 0; corner < 4; ++corner) {
        float* v = plain + corner * kPlainFloats;
        v[8] = static_cast<float>(area[(corner & 1) != 0 ? 2 : 0]) / static_cast<float>(blend.textureWidth);
        v[9] = static_cast<float>(area[(corner >> 1) != 0 ? 3 : 1]) / static_cast<float>(blend.textureHeight);
      }
    }
    // This replaces any extra texture KindCall put in slot 1.
    Graphics_Shader_BindTexture(1, run->blendSource);
  }
  // The source itself, or the copy when a shadow map is filtered onto itself.
  Graphics_Shader_BindTexture(0, read);
  Draw(target, vertices != nullptr ? vertices : plain, vertices != nullptr);
  ResolveDrawn(run->destination);
  return 0;
}

// The caller must have checked the device and the shader. Selection and constants are set, the
// pass drawn, then both are given back, whether or not the pass drew anything.
int ImageFilter_D3D9_KindCall(ImageFilterRun* run, ObjectHandle shader, const D3D11FilterConstants* constants,
                              int bilinear, int savedTextures, ObjectHandle extraTexture, int divisor,
                              const float* vertices) {
  Graphics_DrawState_SetFilter(bilinear != 0 ? kFilterBilinear : kFilterNearest);
  FilterShaderSelection saved{};
  ImageFilter_D3D9_SaveShaderSelection(&saved, savedTextures);
  int count = 0;
  if (constants != nullptr) {
    count = WrittenCount(*constants);
    float values[kD3D11FilterRegisterCount][4] = {};
    std::memcpy(values, constants->c, sizeof(float) * 4 * static_cast<std::size_t>(count));
    if (count > 0)
      Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, kPixelFloatFile, kFilterArea, 0, values,
                                       count, 1);
  }
  Graphics_Shader_SelectPixel(shader);
  // -2 means no second image and leaves slot 1 alone; other negative handles are passed on, as
  // when Y2uvToRgb is given no UV graph.
  if (extraTexture != -2) Graphics_Shader_BindTexture(1, extraTexture);
  ImageFilter_D3D9_DrawPass(divisor, run, vertices);
  ImageFilter_D3D9_RestoreShaderSelection(&saved);
  // Releases exactly the registers set above, 22 for Gauss, whose last one is 21.
  if (count > 0)
    Graphics_D3D9_ShaderConstant_Reset(&g_D3D9ShaderConstantCache, kPixelFloatFile, kFilterArea, 0, count);
  // Ends on bilinear whatever was set before the call; the mode from before the run is kept in the
  // state Begin saves.
  Graphics_DrawState_SetFilter(kFilterBilinear);
  return 0;
}

// Both failures return before any state is changed. Null constants are allowed and set no
// registers.
int ImageFilter_D3D9_OnePass(ImageFilterRun* run, const std::string& file,
                             const D3D11FilterConstants* constants, int bilinear, int savedTextures,
                             ObjectHandle extraTexture) {
  if (!ImageFilter_D3D9_HasDevice()) return -1;
  const ObjectHandle shader = ImageFilter_D3D9_FileShader(file);
  if (shader < 0) return -1;
  return ImageFilter_D3D9_KindCall(run, shader, constants, bilinear, savedTextures, extraTexture);
}

// Both uv and to hold left, top, right, bottom: uv as fractions of the texture, to in target
// pixels. Corner 1, the top right, therefore takes to[2] and to[1].
void ImageFilter_D3D9_DrawShadowMapRect(ObjectHandle shadowMap, const float* uv,
                                        d3d9::IDirect3DSurface9* target, const float* to) {
  GraphPolygonVertex corners[4];
  for (int corner = 0; corner < 4; ++corner) {
    const int right = corner & 1;
    const int bottom = corner >> 1;
    corners[corner] = GraphPolygonVertex{to[right != 0 ? 2 : 0] - 0.5f, to[bottom != 0 ? 3 : 1] - 0.5f, 0.0f, 1.0f,
                                         kOpaqueWhite, uv[right != 0 ? 2 : 0], uv[bottom != 0 ? 3 : 1]};
  }
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  Graphics_D3D9_StateCache_SetRenderTarget(target, 0);
  // Transparent: the texels' alpha is taken along (the run's copy blend
  // writes it as it is).
  Graphics_D3D9_DrawVertexArrayWithGraph(corners, 4, kTriangleStrip, shadowMap, kTransparentDraw, 0, 0, 0, 0, 0, 1);
}

}  // namespace RuZiv
