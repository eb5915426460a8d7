// The transfer pass's own shaders, input layouts and vertex buffer: a
// quad form (position and two texture coordinates, 24 bytes a vertex) and
// a caller-given form (position and eight texture coordinates, 72 bytes).

#include <cstring>

#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_TransferPipeline.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

// The vertex buffer slot doubles as the mark that the whole set exists.
D3D11TransferPipeline g_D3D11TransferPipeline = {};

namespace {

// Both vertex shaders also hand the first two coordinates on under the
// names the filter archive's pixel shaders read (those of the standard
// transfer shaders), so that a filter shader drawn through the pass links.
const char kQuadVertexShader[] =
    "#version 330 core\n"
    "in vec2 POSITION0;\n"
    "in vec2 TEXCOORD0;\n"
    "in vec2 TEXCOORD1;\n"
    "out vec2 uv0;\n"
    "out vec2 uv1;\n"
    "out vec2 v_drawUV;\n"
    "out vec2 v_blendUV;\n"
    "void main() {\n"
    "  uv0 = TEXCOORD0; uv1 = TEXCOORD1; v_drawUV = TEXCOORD0; v_blendUV = TEXCOORD1;\n"
    "  gl_Position = vec4(POSITION0, 0.0, 1.0);\n"
    "}\n";

// Input names are the layout's semantic name and index joined, so a renamed input has to change in
// the layout as well. Positions arrive in clip space and pass through unchanged.
const char kGivenVertexShader[] =
    "#version 330 core\n"
    "in vec2 POSITION0;\n"
    "in vec2 TEXCOORD0;\n"
    "in vec2 TEXCOORD1;\n"
    "in vec2 TEXCOORD2;\n"
    "in vec2 TEXCOORD3;\n"
    "in vec2 TEXCOORD4;\n"
    "in vec2 TEXCOORD5;\n"
    "in vec2 TEXCOORD6;\n"
    "in vec2 TEXCOORD7;\n"
    "out vec2 uv0;\n"
    "out vec2 uv1;\n"
    "out vec2 uv2;\n"
    "out vec2 uv3;\n"
    "out vec2 uv4;\n"
    "out vec2 uv5;\n"
    "out vec2 uv6;\n"
    "out vec2 uv7;\n"
    "out vec2 v_drawUV;\n"
    "out vec2 v_blendUV;\n"
    "void main() {\n"
    "  uv0 = TEXCOORD0; uv1 = TEXCOORD1; uv2 = TEXCOORD2; uv3 = TEXCOORD3;\n"
    "  v_drawUV = TEXCOORD0; v_blendUV = TEXCOORD1;\n"
    "  uv4 = TEXCOORD4; uv5 = TEXCOORD5; uv6 = TEXCOORD6; uv7 = TEXCOORD7;\n"
    "  gl_Position = vec4(POSITION0, 0.0, 1.0);\n"
    "}\n";

// Reads only uv0, which both vertex shaders write, so it serves either vertex form. Alpha is
// copied with the colour, leaving any blending to the blend state.
const char kCopyPixelShader[] =
    "#version 330 core\n"
    "uniform sampler2D t0;\n"
    "in vec2 uv0;\n"
    "out vec4 SV_Target0;\n"
    "void main() { SV_Target0 = texture(t0, uv0); }\n";

// Every element is two floats, 8 bytes, read from vertex buffer slot 0, so offsets advance in
// steps of 8.
constexpr d3d11::D3D11_INPUT_ELEMENT_DESC Element(const char* semantic, win32::UINT index, win32::UINT offset) {
  return {semantic, index, dxgi::DXGI_FORMAT_R32G32_FLOAT, 0, offset, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0};
}

bool Made(win32::HRESULT result) { return !win32::FAILED(result); }

}  // namespace

int Graphics_D3D11_TransferPipeline_Create() {
  D3D11TransferPipeline& p = g_D3D11TransferPipeline;
  // The buffer is the last object made, so finding it means that all the others were made too.
  // Anything added to the set must be created before it.
  if (p.vertexBuffer != nullptr) return 0;
  const d3d11::D3D11_INPUT_ELEMENT_DESC quad[] = {Element("POSITION", 0, 0), Element("TEXCOORD", 0, 8),
                                                  Element("TEXCOORD", 1, 16)};
  d3d11::D3D11_INPUT_ELEMENT_DESC given[9] = {Element("POSITION", 0, 0)};
  // Coordinate 0 starts at byte 8, just after the position, and coordinate 7 at 8 + 56 = 64,
  // ending at the 72 byte stride.
  for (win32::UINT i = 0; i < 8; ++i) given[i + 1] = Element("TEXCOORD", i, 8 + 8 * i);
  // Sized for four vertices of the larger form, 288 bytes, so one buffer serves both. Dynamic
  // usage with CPU write access is what mapping with discard requires for each transfer.
  const d3d11::D3D11_BUFFER_DESC bufferDesc{kD3D11TransferGivenStride * 4, d3d11::D3D11_USAGE_DYNAMIC,
                                            d3d11::D3D11_BIND_VERTEX_BUFFER, d3d11::D3D11_CPU_ACCESS_WRITE, 0, 0};
  // The chain stops at the first failure, leaving later slots null. Each layout is created against
  // the source of the vertex shader it feeds, so the two must be kept in step.
  const bool made =
      Made(GraphicsApi_ID3D11Device_CreateVertexShader(kQuadVertexShader, std::strlen(kQuadVertexShader), nullptr,
                                                       &p.quadVertexShader)) &&
      Made(GraphicsApi_ID3D11Device_CreateVertexShader(kGivenVertexShader, std::strlen(kGivenVertexShader), nullptr,
                                                       &p.givenVertexShader)) &&
      Made(GraphicsApi_ID3D11Device_CreatePixelShader(kCopyPixelShader, std::strlen(kCopyPixelShader), nullptr,
                                                      &p.pixelShader)) &&
      Made(GraphicsApi_ID3D11Device_CreateInputLayout(quad, 3, kQuadVertexShader, std::strlen(kQuadVertexShader),
                                                      &p.quadLayout)) &&
      Made(GraphicsApi_ID3D11Device_CreateInputLayout(given, 9, kGivenVertexShader, std::strlen(kGivenVertexShader),
                                                      &p.givenLayout)) &&
      Made(GraphicsApi_ID3D11Device_CreateBuffer(&bufferDesc, nullptr, &p.vertexBuffer));
  if (made) return 0;
  // Drops whatever was made before the failure, so the next call starts from an empty set and
  // cannot overwrite, and so leak, an object still held.
  Graphics_D3D11_TransferPipeline_Release();
  return -1;
}

// Each slot is tested on its own because this also runs on a half-made set after a failed create.
void Graphics_D3D11_TransferPipeline_Release() {
  D3D11TransferPipeline& p = g_D3D11TransferPipeline;
  if (p.quadVertexShader != nullptr) GraphicsApi_ID3D11VertexShader_Release(p.quadVertexShader);
  if (p.givenVertexShader != nullptr) GraphicsApi_ID3D11VertexShader_Release(p.givenVertexShader);
  if (p.pixelShader != nullptr) GraphicsApi_ID3D11PixelShader_Release(p.pixelShader);
  if (p.quadLayout != nullptr) GraphicsApi_ID3D11InputLayout_Release(p.quadLayout);
  if (p.givenLayout != nullptr) GraphicsApi_ID3D11InputLayout_Release(p.givenLayout);
  if (p.vertexBuffer != nullptr) GraphicsApi_ID3D11Buffer_Release(p.vertexBuffer);
  // Clearing the whole struct empties the vertex buffer slot as well, so the next create builds
  // everything again instead of returning early with released objects.
  p = D3D11TransferPipeline{};
}

}  // namespace RuZiv
