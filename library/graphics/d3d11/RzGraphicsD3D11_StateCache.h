#pragma once
// The Direct3D 11 back end's cache of the device state: what was last set,
// so that a setter can skip an unchanged value, and so that the whole
// state can be sent again after the device was reset.

#include "platform/directx/d3d11.h"

namespace RuZiv {

struct D3D11Material {
  float diffuse[4];
  float ambient[4];
  float specular[4];
  float emissive[4];
  float power;
};

struct D3D11StateCache {
  // While set every state call reaches the device even when it equals the
  // cache, and no batch is flushed.
  int forceSet;
  d3d11::D3D11_RASTERIZER_DESC rasterizer;
  d3d11::D3D11_DEPTH_STENCIL_DESC depthStencil;
  d3d11::D3D11_BLEND_DESC blend;
  d3d11::D3D11_SAMPLER_DESC samplers[16];
  // The front end's filter value (0 nearest, 1 bilinear, 2 anisotropic).
  int filter;
  int textureTransformOn;
  float textureTransform[16];
  D3D11Material material;
  // Shader factors of the material constants.
  float materialFactors[3];
  int fogEnable;
  unsigned int fogColour;
  int fogMode;
  float fogStart;
  float fogEnd;
  float fogDensity;
  float globalAmbient[4];
  d3d11::D3D11_VIEWPORT viewport;
  float pixelConstants[4];
  d3d11::ID3D11RenderTargetView* renderTarget0;
  d3d11::ID3D11DepthStencilView* depthView;
  int spare[2];
  int topology;
  d3d11::ID3D11InputLayout* inputLayout;
  d3d11::ID3D11VertexShader* vertexShader;
  d3d11::ID3D11ShaderResourceView* drawTexture;
  d3d11::ID3D11ShaderResourceView* blendTexture;
  int blendAlphaFlags[2];
  // The packed colour of the next 2D vertices.
  unsigned int drawColour;
  // The 2D vertex batch: the mapped buffer's memory and the write position.
  unsigned char* batchStart;
  unsigned char* batchWrite;
  int batchVertexCount;
};

extern D3D11StateCache g_D3D11StateCache;
// The dynamic vertex buffer of 2D drawing (64 KiB).
extern d3d11::ID3D11Buffer* g_D3D11DrawVertexBuffer;

// Makes the dynamic 2D vertex buffer. 0 or -1.
int Graphics_D3D11_DrawVertexBuffer_Create();
void Graphics_D3D11_DrawVertexBuffer_Release();
// Releases the state objects made by the last re-send.
void Graphics_D3D11_StateCache_Release();

}  // namespace RuZiv
