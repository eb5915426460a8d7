// Resources of the Direct3D 11 stand-in on OpenGL: texture formats as
// sampled, read-back rows top first, uploads, copies, mip levels, buffers
// mapped for drawing, multisampled targets resolved.

#include <cmath>
#include <cstring>

#include <ostream>
#include "platform/directx/d3d11/d3d11_gl.h"
#include "platform/opengl/formats.h"

#include "tests/platform/directx/d3d11_fixture.h"

namespace d3d11_test {
namespace {

using namespace d3d11;

D3D11_TEXTURE2D_DESC TextureDesc(UINT width, UINT height, dxgi::DXGI_FORMAT format, int usage, UINT bind,
                                 UINT cpu = 0, UINT levels = 1) {
  return {width, height, levels, 1, format, {1, 0}, usage, bind, cpu, 0};
}

// A B8G8R8A8 shader-resource texture of the texels; null when not made.
ID3D11Texture2D* ShaderTexture(ID3D11Device* device, UINT width, UINT height,
                               const std::vector<std::uint32_t>& texels) {
  const D3D11_TEXTURE2D_DESC desc = TextureDesc(width, height, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM,
                                                D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE);
  const D3D11_SUBRESOURCE_DATA data{texels.data(), width * 4, 0};
  ID3D11Texture2D* texture = nullptr;
  device->CreateTexture2D(&desc, &data, &texture);
  return texture;
}

// A pixel shader that paints the second vector of pixel constant buffer 0;
// null when it does not compile.
ID3D11PixelShader* TintShader(ID3D11Device* device) {
  constexpr char kTint[] = R"(#version 330 core
layout(std140) uniform ps_cb0 { vec4 unused; vec4 tint; };
in vec2 uv;
in vec4 colour;
out vec4 SV_Target0;
void main() { SV_Target0 = tint; }
)";
  ID3D11PixelShader* shader = nullptr;
  device->CreatePixelShader(kTint, sizeof kTint - 1, nullptr, &shader);
  return shader;
}

// Rows 0-2 of a 5 x 3 image, each texel naming its row and column.
std::vector<std::uint32_t> NumberedTexels(UINT width, UINT height) {
  std::vector<std::uint32_t> texels;
  for (UINT y = 0; y < height; ++y) {
    for (UINT x = 0; x < width; ++x) texels.push_back(0xFF000000u | y << 16 | x << 8 | 0x5A);
  }
  return texels;
}

TEST_F(D3D11Drawing, ReadBackUpdateAndCopyKeepRowsTopFirst) {
  const std::vector<std::uint32_t> texels = NumberedTexels(5, 3);
  ID3D11Texture2D* texture = ShaderTexture(device_, 5, 3, texels);
  ASSERT_NE(texture, nullptr);
  Keep(texture);
  std::vector<std::uint32_t> expected = texels;
  EXPECT_TRUE(SameImage(ReadBack(texture), expected, 5));

  // A 2 x 2 box at (3, 1), from rows of 3 texels.
  const std::uint32_t patch[] = {0xFF111111u, 0xFF222222u, 0, 0xFF333333u, 0xFF444444u, 0};
  const D3D11_BOX box{3, 1, 0, 5, 3, 1};
  context_->UpdateSubresource(texture, 0, &box, patch, 3 * 4, 0);
  expected[1 * 5 + 3] = patch[0];
  expected[1 * 5 + 4] = patch[1];
  expected[2 * 5 + 3] = patch[3];
  expected[2 * 5 + 4] = patch[4];
  EXPECT_TRUE(SameImage(ReadBack(texture), expected, 5));

  // Texels (0..2, 0..1) copied to (2, 1) of a cleared target.
  ID3D11Texture2D* target = Target(5, 3);
  ASSERT_NE(target, nullptr);
  Clear(kBlack);
  const D3D11_BOX source{0, 0, 0, 3, 2, 1};
  context_->CopySubresourceRegion(target, 0, 2, 1, 0, texture, 0, &source);
  std::vector<std::uint32_t> copied(15, kBlack);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) copied[(1 + y) * 5 + 2 + x] = expected[y * 5 + x];
  }
  EXPECT_TRUE(SameImage(ReadBack(target), copied, 5));
}

TEST_F(D3D11Drawing, TextureMemoryOfADrawingDeviceIsReadBack) {
  const std::vector<std::uint32_t> texels = NumberedTexels(4, 2);
  const D3D11_TEXTURE2D_DESC desc =
      TextureDesc(4, 2, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE);
  const D3D11_SUBRESOURCE_DATA data{texels.data(), 16, 0};
  ID3D11Texture2D* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(&desc, &data, &texture), 0);
  Keep(texture);
  EXPECT_NE(GlTextureName(texture), 0u);
  ASSERT_NE(ContextOf(device_), nullptr);
  EXPECT_FALSE(ContextOf(device_)->Renderer().empty());
  UINT pitch = 0;
  const std::uint8_t* memory = TextureMemory(texture, &pitch);
  ASSERT_EQ(pitch, 16u);
  EXPECT_EQ(std::memcmp(memory, texels.data(), 32), 0);
}

// Each format's texel as sampling reads it into a B8G8R8A8 target, from
// the format's definition (UNORM n bits: v / (2^n - 1); missing colour
// channels read 0, missing alpha 1).
struct FormatCase {
  const char* name;
  dxgi::DXGI_FORMAT format;
  std::vector<std::uint8_t> texel;
  std::uint32_t sampled;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class SampledFormat : public D3D11Drawing, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SampledFormat, ReadsAsTheFormatDefines) {
  const FormatCase& c = GetParam();
  const D3D11_TEXTURE2D_DESC desc =
      TextureDesc(1, 1, c.format, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE);
  const D3D11_SUBRESOURCE_DATA data{c.texel.data(), static_cast<UINT>(c.texel.size()), 0};
  ID3D11Texture2D* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(&desc, &data, &texture), 0);
  Keep(texture);
  ID3D11ShaderResourceView* view = nullptr;
  ASSERT_EQ(device_->CreateShaderResourceView(texture, nullptr, &view), 0);
  Keep(view);
  ID3D11Texture2D* target = Target(1, 1);
  ASSERT_NE(target, nullptr);
  Clear(0);
  context_->PSSetShaderResources(0, 1, &view);
  Sampler(D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP);
  UseTexture(true);
  Draw(Quad(0, 0, 1, 1));
  // Conversions to 8 bits may round the last bit either way.
  EXPECT_TRUE(SameImage(ReadBack(target), {c.sampled}, 1, 1));
}

const FormatCase kFormatCases[] = {
    {"B8G8R8A8", dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, {0x10, 0x20, 0x30, 0x40}, 0x40302010u},
    {"B8G8R8X8", dxgi::DXGI_FORMAT_B8G8R8X8_UNORM, {0x10, 0x20, 0x30, 0x00}, 0xFF302010u},
    {"R8G8B8A8", dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, {0x10, 0x20, 0x30, 0x40}, 0x40102030u},
    {"A8", dxgi::DXGI_FORMAT_A8_UNORM, {0x80}, 0x80000000u},
    {"R8", dxgi::DXGI_FORMAT_R8_UNORM, {0x80}, 0xFF800000u},
    {"R8G8", dxgi::DXGI_FORMAT_R8G8_UNORM, {0x80, 0x40}, 0xFF804000u},
    // 0x8410: red 16/31, green 32/63, blue 16/31.
    {"B5G6R5", dxgi::DXGI_FORMAT_B5G6R5_UNORM, {0x10, 0x84}, 0xFF848284u},
    // Alpha 1, red 31, green 0, blue 10/31.
    {"B5G5R5A1", dxgi::DXGI_FORMAT_B5G5R5A1_UNORM, {0x0A, 0xFC}, 0xFFFF0052u},
    // 0xF0A5: alpha 15, red 0, green 10, blue 5 (each times 17).
    {"B4G4R4A4", dxgi::DXGI_FORMAT_B4G4R4A4_UNORM, {0xA5, 0xF0}, 0xFF00AA55u},
    // Halves 1.0, 0.5, 0, 1.0.
    {"R16G16B16A16Float",
     dxgi::DXGI_FORMAT_R16G16B16A16_FLOAT,
     {0, 0x3C, 0, 0x38, 0, 0, 0, 0x3C},
     0xFFFF8000u},
    // 0.25f.
    {"R32Float", dxgi::DXGI_FORMAT_R32_FLOAT, {0, 0, 0x80, 0x3E}, 0xFF400000u},
    {"R16G16", dxgi::DXGI_FORMAT_R16G16_UNORM, {0xFF, 0xFF, 0x00, 0x80}, 0xFFFF8000u},
};
INSTANTIATE_TEST_SUITE_P(Formats, SampledFormat, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One 4 x 4 block of each compressed format: colour end points pure red
// (5:6:5 0xF800) and pure blue (0x001F), every row indices 0, 1, 2, 3;
// alphas per format. Decoded here by the formats' definitions.
struct BlockCase {
  const char* name;
  dxgi::DXGI_FORMAT format;
  std::vector<std::uint8_t> alphaBlock;  // before the colour block (BC2, BC3)
  int (*alpha)(int index);               // alpha of texel `index` (0-15)
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

int Opaque(int) { return 255; }
// BC2: four bits a texel, times 17; the block gives texel i the value i.
int ExplicitAlpha(int index) { return index * 17; }
// BC3: end points 255 and 0 (eight-value mode); indices 0..7 repeated.
int InterpolatedAlpha(int index) {
  const int code = index % 8;
  if (code == 0) return 255;
  if (code == 1) return 0;
  return ((8 - code) * 255 + (code - 1) * 0 + 3) / 7;
}

std::vector<std::uint8_t> ColourBlock() {
  // Indices 0, 1, 2, 3 in each row: 2 bits a texel from the lowest bits.
  return {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
}

std::vector<std::uint8_t> InterpolatedAlphaBlock() {
  std::vector<std::uint8_t> block = {255, 0};
  std::uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint64_t>(i % 8) << (3 * i);
  for (int i = 0; i < 6; ++i) block.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return block;
}

class SampledBlock : public D3D11Drawing,
                     public ::testing::WithParamInterface<std::tuple<BlockCase, bool>> {};

TEST_P(SampledBlock, DecodesAsTheFormatDefines) {
  const BlockCase& c = std::get<0>(GetParam());
  const bool native = std::get<1>(GetParam());
  opengl::SetCompressedUploadAllowed(native);
  std::vector<std::uint8_t> block = c.alphaBlock;
  const std::vector<std::uint8_t> colours = ColourBlock();
  block.insert(block.end(), colours.begin(), colours.end());
  const D3D11_TEXTURE2D_DESC desc =
      TextureDesc(4, 4, c.format, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE);
  const D3D11_SUBRESOURCE_DATA data{block.data(), static_cast<UINT>(block.size()), 0};
  ID3D11Texture2D* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(&desc, &data, &texture), 0);
  Keep(texture);
  ID3D11ShaderResourceView* view = nullptr;
  ASSERT_EQ(device_->CreateShaderResourceView(texture, nullptr, &view), 0);
  Keep(view);
  ID3D11Texture2D* target = Target(4, 4);
  ASSERT_NE(target, nullptr);
  Clear(0);
  context_->PSSetShaderResources(0, 1, &view);
  Sampler(D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP);
  UseTexture(true);
  Draw(Quad(0, 0, 4, 4));
  std::vector<std::uint32_t> expected;
  for (int i = 0; i < 16; ++i) {
    // Red and blue mixed 3:0, 0:3, 2:1 and 1:2 by the index.
    const int redParts[4] = {3, 0, 2, 1};
    const int red = (redParts[i % 4] * 255 + 1) / 3;
    const int blue = ((3 - redParts[i % 4]) * 255 + 1) / 3;
    expected.push_back(static_cast<std::uint32_t>(c.alpha(i)) << 24 | static_cast<std::uint32_t>(red) << 16 |
                       static_cast<std::uint32_t>(blue));
  }
  EXPECT_TRUE(SameImage(ReadBack(target), expected, 4, 1));
}

const BlockCase kBlockCases[] = {
    {"BC1", dxgi::DXGI_FORMAT_BC1_UNORM, {}, Opaque},
    {"BC2", dxgi::DXGI_FORMAT_BC2_UNORM, {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}, ExplicitAlpha},
    {"BC3", dxgi::DXGI_FORMAT_BC3_UNORM, InterpolatedAlphaBlock(), InterpolatedAlpha},
};
INSTANTIATE_TEST_SUITE_P(Blocks, SampledBlock,
                         ::testing::Combine(::testing::ValuesIn(kBlockCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Native" : "DecodedOnUpload");
                         });

// A 4 x 4 texture with three levels drawn onto one pixel: the level of
// detail is log2(4) = 2, so a point mip filter takes the last level.
TEST_F(D3D11Drawing, MipLevelsUploadReadBackAndSample) {
  std::vector<std::uint32_t> levels[3] = {
      std::vector<std::uint32_t>(16, 0xFFFF0000u), std::vector<std::uint32_t>(4, 0xFF00FF00u), {0xFF0000FFu}};
  const D3D11_SUBRESOURCE_DATA data[3] = {
      {levels[0].data(), 16, 0}, {levels[1].data(), 8, 0}, {levels[2].data(), 4, 0}};
  const D3D11_TEXTURE2D_DESC desc = TextureDesc(4, 4, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_USAGE_DEFAULT,
                                                D3D11_BIND_SHADER_RESOURCE, 0, 3);
  ID3D11Texture2D* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(&desc, data, &texture), 0);
  Keep(texture);
  D3D11_TEXTURE2D_DESC stagingDesc =
      TextureDesc(4, 4, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 3);
  ID3D11Texture2D* staging = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(&stagingDesc, nullptr, &staging), 0);
  Keep(staging);
  context_->CopyResource(staging, texture);
  for (UINT level = 0; level < 3; ++level) {
    D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(context_->Map(staging, level, D3D11_MAP_READ, 0, &mapped), 0);
    const UINT side = 4 >> level;
    for (UINT y = 0; y < side; ++y) {
      EXPECT_EQ(std::memcmp(static_cast<const std::uint8_t*>(mapped.pData) + y * mapped.RowPitch,
                            levels[level].data() + y * side, side * 4),
                0)
          << "level " << level << " row " << y;
    }
    context_->Unmap(staging, level);
  }
  ID3D11ShaderResourceView* view = nullptr;
  ASSERT_EQ(device_->CreateShaderResourceView(texture, nullptr, &view), 0);
  Keep(view);
  ID3D11Texture2D* target = Target(1, 1);
  ASSERT_NE(target, nullptr);
  context_->PSSetShaderResources(0, 1, &view);
  Sampler(D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP);
  UseTexture(true);
  Draw(Quad(0, 0, 1, 1));
  EXPECT_TRUE(SameImage(ReadBack(target), {0xFF0000FFu}, 1));
}

// Two quads from one dynamic buffer, the second appended with
// NO_OVERWRITE while the first is still to be drawn, then indexed drawing
// with a base vertex from an index buffer.
TEST_F(D3D11Drawing, DynamicBuffersAppendAndIndexedDrawsReadThem) {
  ID3D11Texture2D* target = Target(8, 2);
  ASSERT_NE(target, nullptr);
  Clear(kBlack);
  UseTexture(false);
  const D3D11_BUFFER_DESC desc{4096, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0,
                               0};
  ID3D11Buffer* buffer = nullptr;
  ASSERT_EQ(device_->CreateBuffer(&desc, nullptr, &buffer), 0);
  Keep(buffer);
  const UINT stride = sizeof(Vertex);
  const UINT offset = 0;
  context_->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
  context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  const std::vector<Vertex> first = Quad(0, 0, 2, 2, 0, 0xFFFF0000u);
  const std::vector<Vertex> second = Quad(2, 0, 4, 2, 0, 0xFF00FF00u);
  D3D11_MAPPED_SUBRESOURCE mapped{};
  ASSERT_EQ(context_->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), 0);
  std::memcpy(mapped.pData, first.data(), 6 * sizeof(Vertex));
  context_->Unmap(buffer, 0);
  context_->Draw(6, 0);
  ASSERT_EQ(context_->Map(buffer, 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &mapped), 0);
  std::memcpy(static_cast<Vertex*>(mapped.pData) + 6, second.data(), 6 * sizeof(Vertex));
  context_->Unmap(buffer, 0);
  context_->Draw(6, 6);
  // The corners of a blue quad at (4..8) after four unused vertices.
  const std::vector<Vertex> corners = {{0, 0, 0, 0, 0, 0},           {0, 0, 0, 0, 0, 0},
                                       {0, 0, 0, 0, 0, 0},           {0, 0, 0, 0, 0, 0},
                                       {4, 0, 0, 0, 0, 0xFF0000FFu}, {8, 0, 0, 0, 0, 0xFF0000FFu},
                                       {4, 2, 0, 0, 0, 0xFF0000FFu}, {8, 2, 0, 0, 0, 0xFF0000FFu}};
  ASSERT_EQ(context_->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), 0);
  std::memcpy(mapped.pData, corners.data(), corners.size() * sizeof(Vertex));
  context_->Unmap(buffer, 0);
  const std::uint16_t indices[] = {7, 7, 0, 1, 2, 2, 1, 3};
  const D3D11_BUFFER_DESC indexDesc{sizeof indices, D3D11_USAGE_IMMUTABLE, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
  const D3D11_SUBRESOURCE_DATA indexData{indices, 0, 0};
  ID3D11Buffer* indexBuffer = nullptr;
  ASSERT_EQ(device_->CreateBuffer(&indexDesc, &indexData, &indexBuffer), 0);
  Keep(indexBuffer);
  context_->IASetIndexBuffer(indexBuffer, dxgi::DXGI_FORMAT_R16_UINT, 0);
  context_->DrawIndexed(6, 2, 4);
  std::vector<std::uint32_t> expected;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 8; ++x) expected.push_back(x < 2 ? 0xFFFF0000u : x < 4 ? 0xFF00FF00u : 0xFF0000FFu);
  }
  EXPECT_TRUE(SameImage(ReadBack(target), expected, 8));
}

// A pixel shader reading its constant buffer (block ps_cb0), filled through
// Map(WRITE_DISCARD) of a dynamic constant buffer.
TEST_F(D3D11Drawing, PixelConstantBuffersReachTheShader) {
  ID3D11PixelShader* shader = TintShader(device_);
  ASSERT_NE(shader, nullptr) << LastShaderMessage(device_);
  Keep(shader);
  const D3D11_BUFFER_DESC desc{32, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0,
                               0};
  ID3D11Buffer* constants = nullptr;
  ASSERT_EQ(device_->CreateBuffer(&desc, nullptr, &constants), 0);
  Keep(constants);
  D3D11_MAPPED_SUBRESOURCE mapped{};
  ASSERT_EQ(context_->Map(constants, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), 0);
  const float values[8] = {0, 0, 0, 0, 1.0f, 0.2f, 0.6f, 1.0f};
  std::memcpy(mapped.pData, values, sizeof values);
  context_->Unmap(constants, 0);
  ID3D11Texture2D* target = Target(2, 2);
  ASSERT_NE(target, nullptr);
  context_->PSSetShader(shader, nullptr, 0);
  context_->PSSetConstantBuffers(0, 1, &constants);
  Draw(Quad(0, 0, 2, 2));
  // 0.2 and 0.6 of 255: 51 and 153.
  EXPECT_TRUE(SameImage(ReadBack(target), std::vector<std::uint32_t>(4, 0xFFFF3399u), 2));
}

// With four samples asked for, one is stored; resolving copies it.
TEST_F(D3D11Drawing, MultisampledTargetResolvesToWhatWasDrawn) {
  UINT levels = 0;
  ASSERT_EQ(device_->CheckMultisampleQualityLevels(dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, 4, &levels), 0);
  EXPECT_EQ(levels, 1u);
  ASSERT_EQ(device_->CheckMultisampleQualityLevels(dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, 3, &levels), 0);
  EXPECT_EQ(levels, 0u);
  D3D11_TEXTURE2D_DESC desc =
      TextureDesc(4, 2, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET);
  desc.SampleDesc.Count = 4;
  ID3D11Texture2D* multisampled = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(&desc, nullptr, &multisampled), 0);
  Keep(multisampled);
  ID3D11RenderTargetView* view = nullptr;
  ASSERT_EQ(device_->CreateRenderTargetView(multisampled, nullptr, &view), 0);
  Keep(view);
  ID3D11Texture2D* resolved = Target(4, 2);
  ASSERT_NE(resolved, nullptr);
  context_->OMSetRenderTargets(1, &view, nullptr);
  const float black[4] = {0, 0, 0, 1};
  context_->ClearRenderTargetView(view, black);
  UseTexture(false);
  Draw(Quad(1, 0, 3, 2, 0, 0xFF00FF00u));
  context_->ResolveSubresource(resolved, 0, multisampled, 0, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM);
  std::vector<std::uint32_t> expected;
  for (int i = 0; i < 8; ++i) expected.push_back(i % 4 == 1 || i % 4 == 2 ? 0xFF00FF00u : kBlack);
  EXPECT_TRUE(SameImage(ReadBack(resolved), expected, 4));
}

// A clear fills the whole view whatever the scissor and the write masks
// say, and that view alone: the second of two bound targets, or one not
// bound at all.
TEST_F(D3D11Drawing, AClearFillsItsViewAloneWhetherBoundOrNot) {
  ID3D11Texture2D* first = Target(4, 4);
  ASSERT_NE(first, nullptr);
  ID3D11RenderTargetView* views[2] = {targetView(), nullptr};
  const D3D11_TEXTURE2D_DESC desc =
      TextureDesc(4, 4, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET);
  ID3D11Texture2D* second = nullptr;
  ID3D11Texture2D* unbound = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(&desc, nullptr, &second), 0);
  Keep(second);
  ASSERT_EQ(device_->CreateTexture2D(&desc, nullptr, &unbound), 0);
  Keep(unbound);
  ASSERT_EQ(device_->CreateRenderTargetView(second, nullptr, &views[1]), 0);
  Keep(views[1]);
  ID3D11RenderTargetView* unboundView = nullptr;
  ASSERT_EQ(device_->CreateRenderTargetView(unbound, nullptr, &unboundView), 0);
  Keep(unboundView);
  context_->OMSetRenderTargets(2, views, nullptr);
  Rasterizer({D3D11_FILL_SOLID, D3D11_CULL_NONE, 0, 0, 0, 0, 1, 1, 0, 0});  // scissor on, no rectangle
  D3D11_BLEND_DESC masked{};
  Blend(masked);  // nothing written by draws
  Draw(Quad(0, 0, 4, 4));  // puts the scissor and the masks into OpenGL's state
  const float red[4] = {1, 0, 0, 1};
  const float green[4] = {0, 1, 0, 1};
  const float blue[4] = {0, 0, 1, 1};
  context_->ClearRenderTargetView(views[0], red);
  context_->ClearRenderTargetView(views[1], green);
  context_->ClearRenderTargetView(unboundView, blue);
  EXPECT_TRUE(SameImage(ReadBack(first), std::vector<std::uint32_t>(16, 0xFFFF0000u), 4));
  EXPECT_TRUE(SameImage(ReadBack(second), std::vector<std::uint32_t>(16, 0xFF00FF00u), 4));
  EXPECT_TRUE(SameImage(ReadBack(unbound), std::vector<std::uint32_t>(16, 0xFF0000FFu), 4));
}

// A copy into a staging texture reads the source's box alone, and puts it
// at the place asked for.
TEST_F(D3D11Drawing, AStagingCopyOfABoxPutsThatBoxInPlace) {
  const std::vector<std::uint32_t> texels = NumberedTexels(5, 3);
  ID3D11Texture2D* texture = ShaderTexture(device_, 5, 3, texels);
  ASSERT_NE(texture, nullptr);
  Keep(texture);
  const D3D11_TEXTURE2D_DESC stagingDesc =
      TextureDesc(4, 4, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
  ID3D11Texture2D* staging = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(&stagingDesc, nullptr, &staging), 0);
  Keep(staging);
  // Texels (1..3, 1..2) to (1, 2).
  const D3D11_BOX box{1, 1, 0, 4, 3, 1};
  context_->CopySubresourceRegion(staging, 0, 1, 2, 0, texture, 0, &box);
  std::vector<std::uint32_t> expected(16, 0);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) expected[(2 + y) * 4 + 1 + x] = texels[(1 + y) * 5 + 1 + x];
  }
  D3D11_MAPPED_SUBRESOURCE mapped{};
  ASSERT_EQ(context_->Map(staging, 0, D3D11_MAP_READ, 0, &mapped), 0);
  std::vector<std::uint32_t> pixels(16);
  for (UINT y = 0; y < 4; ++y)
    std::memcpy(pixels.data() + y * 4, static_cast<const std::uint8_t*>(mapped.pData) + y * mapped.RowPitch, 16);
  context_->Unmap(staging, 0);
  EXPECT_TRUE(SameImage(pixels, expected, 4));
}

// The context binds a constant buffer only when the slot's buffer changes;
// a buffer that went takes its binding with it, and OpenGL may hand its
// name to the next buffer made, which must still be bound at the draw.
TEST_F(D3D11Drawing, AConstantBufferMadeAfterAnotherWentIsBoundAtTheNextDraw) {
  ID3D11PixelShader* shader = TintShader(device_);
  ASSERT_NE(shader, nullptr) << LastShaderMessage(device_);
  Keep(shader);
  ID3D11Texture2D* target = Target(2, 2);
  ASSERT_NE(target, nullptr);
  context_->PSSetShader(shader, nullptr, 0);
  struct Case {
    float constants[8];  // an unused vector, then the tint
    std::uint32_t pixel;
  };
  const Case cases[] = {{{0, 0, 0, 0, 1, 0, 0, 1}, 0xFFFF0000u},
                        {{0, 0, 0, 0, 0, 1, 0, 1}, 0xFF00FF00u},
                        {{0, 0, 0, 0, 0, 0, 1, 1}, 0xFF0000FFu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixel);
    const D3D11_BUFFER_DESC desc{32, D3D11_USAGE_IMMUTABLE, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    const D3D11_SUBRESOURCE_DATA data{c.constants, 0, 0};
    ID3D11Buffer* constants = nullptr;
    ASSERT_EQ(device_->CreateBuffer(&desc, &data, &constants), 0);
    context_->PSSetConstantBuffers(0, 1, &constants);
    Clear(kBlack);
    Draw(Quad(0, 0, 2, 2));
    EXPECT_TRUE(SameImage(ReadBack(target), std::vector<std::uint32_t>(4, c.pixel), 2));
    ID3D11Buffer* none = nullptr;
    context_->PSSetConstantBuffers(0, 1, &none);
    constants->Release();
  }
}

}  // namespace
}  // namespace d3d11_test
