// Volume and cube textures of the Direct3D 11 stand-in on OpenGL: a volume
// made with its texels (and a box updated later) read slice by slice
// through a `sampler3D`; a cube's faces made with their texels, one face
// drawn into through its render-target view, every face read back, and a
// `samplerCube` finding each texel in the direction Direct3D's face table
// gives it; and what the device refuses of either shape.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/directx/d3d11/d3d11_gl.h"
#include "tests/platform/directx/d3d11_fixture.h"

namespace d3d11_test {
namespace {

using namespace d3d11;

constexpr UINT kCubeFaces = 6;

// A texel that names its place: blue = x, green = y, red = z (or the face),
// seeded so that two volumes differ.
std::uint32_t NamedTexel(UINT x, UINT y, UINT z, UINT seed) {
  return 0xFF000000u | (z * 40 + seed) << 16 | (y * 30 + seed) << 8 | (x * 20 + seed);
}

class D3D11TextureShapes : public D3D11Drawing {
 protected:
  // A pixel shader of the fixture's inputs and `body`, with ps_cb0's first
  // vector as `parameter`.
  void UsePixelShader(const std::string& declarations, const std::string& body) {
    const std::string source = "#version 330 core\n" + declarations +
                               "\nlayout(std140) uniform ps_cb0 { vec4 parameter; };\n"
                               "in vec2 uv;\nin vec4 colour;\nout vec4 SV_Target0;\nvoid main() { " +
                               body + " }\n";
    ID3D11PixelShader* shader = nullptr;
    ASSERT_EQ(device_->CreatePixelShader(source.data(), source.size(), nullptr, &shader), 0)
        << LastShaderMessage(device_);
    Keep(shader);
    context_->PSSetShader(shader, nullptr, 0);
    const D3D11_BUFFER_DESC desc{16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    ASSERT_EQ(device_->CreateBuffer(&desc, nullptr, &parameter_), 0);
    Keep(parameter_);
    context_->PSSetConstantBuffers(0, 1, &parameter_);
  }
  void SetParameter(float x) {
    const float values[4] = {x, 0, 0, 0};
    context_->UpdateSubresource(parameter_, 0, nullptr, values, 0, 0);
  }

  // What the shader shows over the whole target with parameter `x`.
  std::vector<std::uint32_t> DrawnWith(ID3D11Texture2D* target, float x) {
    SetParameter(x);
    Clear(kBlack);
    Draw(Quad(0, 0, static_cast<float>(width_), static_cast<float>(height_)));
    return ReadBack(target);
  }

  // A view of the whole resource without a description, which must take
  // the resource's own dimension.
  ID3D11ShaderResourceView* WholeView(ID3D11Resource* resource, int dimension) {
    ID3D11ShaderResourceView* view = nullptr;
    EXPECT_EQ(device_->CreateShaderResourceView(resource, nullptr, &view), 0);
    if (view == nullptr) return nullptr;
    Keep(view);
    D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
    view->GetDesc(&desc);
    EXPECT_EQ(desc.ViewDimension, dimension);
    return view;
  }

  // One subresource of a texture through a staging copy.
  std::vector<std::uint32_t> ReadSubresource(ID3D11Texture2D* texture, UINT subresource, UINT side) {
    const D3D11_TEXTURE2D_DESC desc{side,   side, 1, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, {1, 0}, D3D11_USAGE_STAGING,
                                    0,      D3D11_CPU_ACCESS_READ, 0};
    ID3D11Texture2D* staging = nullptr;
    EXPECT_EQ(device_->CreateTexture2D(&desc, nullptr, &staging), 0);
    if (staging == nullptr) return {};
    Keep(staging);
    context_->CopySubresourceRegion(staging, 0, 0, 0, 0, texture, subresource, nullptr);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    EXPECT_EQ(context_->Map(staging, 0, D3D11_MAP_READ, 0, &mapped), 0);
    if (mapped.pData == nullptr) return {};
    for (UINT y = 0; y < side; ++y)
      std::memcpy(&pixels[y * side], static_cast<const std::uint8_t*>(mapped.pData) + y * mapped.RowPitch, side * 4);
    context_->Unmap(staging, 0);
    return pixels;
  }

  ID3D11Buffer* parameter_ = nullptr;
};

// A 4 x 3 x 5 volume made with rows and slices wider than their texels,
// then a box of it written again: every slice reads back through a
// point-sampling `sampler3D` as the texels put there.
TEST_F(D3D11TextureShapes, AVolumeIsMadeWithItsTexelsAndSampledSliceBySlice) {
  constexpr UINT kWidth = 4, kHeight = 3, kDepth = 5;
  constexpr UINT kRowPitch = kWidth * 4 + 8;
  constexpr UINT kSlicePitch = kRowPitch * kHeight + 12;
  std::vector<std::uint8_t> bytes(kSlicePitch * kDepth, 0xEE);
  std::vector<std::uint32_t> expected(kWidth * kHeight * kDepth);
  for (UINT z = 0; z < kDepth; ++z) {
    for (UINT y = 0; y < kHeight; ++y) {
      for (UINT x = 0; x < kWidth; ++x) {
        const std::uint32_t texel = NamedTexel(x, y, z, 1);
        std::memcpy(&bytes[z * kSlicePitch + y * kRowPitch + x * 4], &texel, 4);
        expected[(z * kHeight + y) * kWidth + x] = texel;
      }
    }
  }
  const D3D11_TEXTURE3D_DESC desc{kWidth, kHeight, kDepth, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM,
                                  D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
  const D3D11_SUBRESOURCE_DATA data{bytes.data(), kRowPitch, kSlicePitch};
  ID3D11Texture3D* volume = nullptr;
  ASSERT_EQ(device_->CreateTexture3D(&desc, &data, &volume), 0);
  Keep(volume);
  ID3D11ShaderResourceView* view = WholeView(volume, D3D11_SRV_DIMENSION_TEXTURE3D);
  ASSERT_NE(view, nullptr);

  // Slices 1-3 of the box x 1-2, y 0-1 get new texels, each row of two
  // followed by two unused ones.
  const D3D11_BOX box{1, 0, 1, 3, 2, 4};
  std::vector<std::uint32_t> update;
  for (UINT z = box.front; z < box.back; ++z) {
    for (UINT y = box.top; y < box.bottom; ++y) {
      for (UINT x = box.left; x < box.right; ++x) {
        const std::uint32_t texel = NamedTexel(x, y, z, 7);
        update.push_back(texel);
        expected[(z * kHeight + y) * kWidth + x] = texel;
      }
      update.insert(update.end(), {0u, 0u});
    }
  }
  constexpr UINT kBoxRowPitch = 2 * 2 * 4;
  context_->UpdateSubresource(volume, 0, &box, update.data(), kBoxRowPitch, kBoxRowPitch * 2);

  ID3D11Texture2D* target = Target(kWidth, kHeight);
  ASSERT_NE(target, nullptr);
  UsePixelShader("uniform sampler3D t0;", "SV_Target0 = texture(t0, vec3(uv, parameter.x));");
  Sampler(D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP);
  context_->PSSetShaderResources(0, 1, &view);
  for (UINT z = 0; z < kDepth; ++z) {
    SCOPED_TRACE("slice " + std::to_string(z));
    const std::vector<std::uint32_t> slice(expected.begin() + z * kWidth * kHeight,
                                           expected.begin() + (z + 1) * kWidth * kHeight);
    EXPECT_TRUE(SameImage(DrawnWith(target, (z + 0.5f) / kDepth), slice, kWidth));
  }
}

// A cube of six 4 x 4 faces made with their texels; face 2 drawn into
// through a view of that slice alone. Each face reads back as it should,
// and a `samplerCube` reaches every texel of each from its direction.
TEST_F(D3D11TextureShapes, ACubeIsDrawnFaceByFaceAndSampledByDirection) {
  constexpr UINT kSide = 4;
  constexpr UINT kDrawnFace = 2;
  std::vector<std::vector<std::uint32_t>> faces(kCubeFaces);
  std::vector<D3D11_SUBRESOURCE_DATA> data;
  for (UINT face = 0; face < kCubeFaces; ++face) {
    for (UINT y = 0; y < kSide; ++y)
      for (UINT x = 0; x < kSide; ++x) faces[face].push_back(NamedTexel(x, y, face, 3));
    data.push_back({faces[face].data(), kSide * 4, 0});
  }
  const D3D11_TEXTURE2D_DESC desc{kSide,
                                  kSide,
                                  1,
                                  kCubeFaces,
                                  dxgi::DXGI_FORMAT_B8G8R8A8_UNORM,
                                  {1, 0},
                                  D3D11_USAGE_DEFAULT,
                                  D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET,
                                  0,
                                  D3D11_RESOURCE_MISC_TEXTURECUBE};
  ID3D11Texture2D* cube = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(&desc, data.data(), &cube), 0);
  Keep(cube);

  ID3D11Texture2D* target = Target(kSide, kSide);
  ASSERT_NE(target, nullptr);
  D3D11_RENDER_TARGET_VIEW_DESC faceDesc{};
  faceDesc.Format = desc.Format;
  faceDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
  faceDesc.Texture2DArray = {0, kDrawnFace, 1};
  ID3D11RenderTargetView* faceView = nullptr;
  ASSERT_EQ(device_->CreateRenderTargetView(cube, &faceDesc, &faceView), 0);
  Keep(faceView);
  context_->OMSetRenderTargets(1, &faceView, nullptr);
  const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
  context_->ClearRenderTargetView(faceView, grey);
  Draw(Quad(1, 1, 3, 2, 0, 0xFFC08040u));
  for (UINT y = 0; y < kSide; ++y)
    for (UINT x = 0; x < kSide; ++x) faces[kDrawnFace][y * kSide + x] = y == 1 && (x == 1 || x == 2) ? 0xFFC08040u : 0xFF404040u;
  for (UINT face = 0; face < kCubeFaces; ++face)
    EXPECT_TRUE(SameImage(ReadSubresource(cube, face, kSide), faces[face], kSide)) << "face " << face;

  ID3D11ShaderResourceView* view = WholeView(cube, D3D11_SRV_DIMENSION_TEXTURECUBE);
  ASSERT_NE(view, nullptr);
  // Direct3D's face table: the direction of texel (s, t) of each face.
  ID3D11RenderTargetView* plain = targetView();
  context_->OMSetRenderTargets(1, &plain, nullptr);
  UsePixelShader("uniform samplerCube t0;",
                 "float sc = uv.x * 2.0 - 1.0; float tc = uv.y * 2.0 - 1.0; vec3 d[6] = vec3[6]("
                 "vec3(1, -tc, -sc), vec3(-1, -tc, sc), vec3(sc, 1, tc), vec3(sc, -1, -tc), vec3(sc, -tc, 1), "
                 "vec3(-sc, -tc, -1)); SV_Target0 = texture(t0, d[int(parameter.x)]);");
  Sampler(D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP);
  context_->PSSetShaderResources(0, 1, &view);
  for (UINT face = 0; face < kCubeFaces; ++face)
    EXPECT_TRUE(SameImage(DrawnWith(target, static_cast<float>(face)), faces[face], kSide)) << "face " << face;
}

// Shapes and views the device does not make: texture arrays that are no
// cube, cubes that are not square or are multisampled, volumes bound for
// drawing or of block-compressed texels, a cube drawn into whole, a view of
// several faces, a cube viewed as a plain texture.
TEST_F(D3D11TextureShapes, RefusesWhatItCannotMake) {
  const D3D11_TEXTURE2D_DESC cubeDesc{4, 4, 1, kCubeFaces, dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0},
                                      D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0,
                                      D3D11_RESOURCE_MISC_TEXTURECUBE};
  struct TextureCase {
    const char* name;
    void (*change)(D3D11_TEXTURE2D_DESC*);
  } const textures[] = {
      {"an array of two", [](D3D11_TEXTURE2D_DESC* d) { d->ArraySize = 2, d->MiscFlags = 0; }},
      {"six slices without the cube flag", [](D3D11_TEXTURE2D_DESC* d) { d->MiscFlags = 0; }},
      {"a cube of five faces", [](D3D11_TEXTURE2D_DESC* d) { d->ArraySize = 5; }},
      {"a cube not square", [](D3D11_TEXTURE2D_DESC* d) { d->Height = 8; }},
      {"a cube of four samples", [](D3D11_TEXTURE2D_DESC* d) { d->SampleDesc.Count = 4; }},
  };
  for (const TextureCase& c : textures) {
    D3D11_TEXTURE2D_DESC desc = cubeDesc;
    c.change(&desc);
    ID3D11Texture2D* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture2D(&desc, nullptr, &texture), win32::E_INVALIDARG) << c.name;
    EXPECT_EQ(texture, nullptr) << c.name;
  }

  const D3D11_TEXTURE3D_DESC volumeDesc{4, 4, 4, 1, dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_DEFAULT,
                                        D3D11_BIND_SHADER_RESOURCE, 0, 0};
  struct VolumeCase {
    const char* name;
    void (*change)(D3D11_TEXTURE3D_DESC*);
  } const volumes[] = {
      {"a volume to draw into",
       [](D3D11_TEXTURE3D_DESC* d) { d->BindFlags |= D3D11_BIND_RENDER_TARGET; }},
      {"a volume of blocks", [](D3D11_TEXTURE3D_DESC* d) { d->Format = dxgi::DXGI_FORMAT_BC1_UNORM; }},
      {"a volume to map", [](D3D11_TEXTURE3D_DESC* d) { d->Usage = D3D11_USAGE_STAGING; }},
      {"a volume without slices", [](D3D11_TEXTURE3D_DESC* d) { d->Depth = 0; }},
      {"a volume too deep", [](D3D11_TEXTURE3D_DESC* d) { d->Depth = 4096; }},
  };
  for (const VolumeCase& c : volumes) {
    D3D11_TEXTURE3D_DESC desc = volumeDesc;
    c.change(&desc);
    ID3D11Texture3D* volume = nullptr;
    EXPECT_EQ(device_->CreateTexture3D(&desc, nullptr, &volume), win32::E_INVALIDARG) << c.name;
    EXPECT_EQ(volume, nullptr) << c.name;
  }
  UINT support = 0;
  ASSERT_EQ(device_->CheckFormatSupport(dxgi::DXGI_FORMAT_BC1_UNORM, &support), 0);
  EXPECT_EQ(support & (D3D11_FORMAT_SUPPORT_TEXTURE3D | D3D11_FORMAT_SUPPORT_TEXTURECUBE),
            D3D11_FORMAT_SUPPORT_TEXTURECUBE);

  ID3D11Texture2D* cube = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(&cubeDesc, nullptr, &cube), 0);
  Keep(cube);
  D3D11_RENDER_TARGET_VIEW_DESC whole{};
  whole.Format = cubeDesc.Format;
  whole.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
  D3D11_RENDER_TARGET_VIEW_DESC twoFaces = whole;
  twoFaces.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
  twoFaces.Texture2DArray = {0, 1, 2};
  D3D11_RENDER_TARGET_VIEW_DESC pastTheFaces = twoFaces;
  pastTheFaces.Texture2DArray = {0, 6, 1};
  for (const D3D11_RENDER_TARGET_VIEW_DESC* desc : {&whole, &twoFaces, &pastTheFaces}) {
    ID3D11RenderTargetView* view = nullptr;
    EXPECT_EQ(device_->CreateRenderTargetView(cube, desc, &view), win32::E_INVALIDARG);
    EXPECT_EQ(view, nullptr);
  }
  D3D11_SHADER_RESOURCE_VIEW_DESC flat{};
  flat.Format = cubeDesc.Format;
  flat.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
  flat.Texture2D = {0, 1};
  ID3D11ShaderResourceView* view = nullptr;
  EXPECT_EQ(device_->CreateShaderResourceView(cube, &flat, &view), win32::E_INVALIDARG);
}

}  // namespace
}  // namespace d3d11_test
