// The Direct3D 11 stand-in drawing on OpenGL, checked pixel by pixel
// against images worked out here from Direct3D's rules: pixel centres at
// .5, the top-left rule, rows from the top, texel addressing and filters,
// blending, lines, scissor, depth and culling.

#include <algorithm>
#include <cmath>
#include <functional>

#include <ostream>

#include "tests/platform/directx/d3d11_fixture.h"

namespace d3d11_test {
namespace {

using namespace d3d11;

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

std::uint32_t Pack(int a, int r, int g, int b) {
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
         static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

int Unorm(double value) { return static_cast<int>(std::floor(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5)); }

// An image of the target's size where `inside` says which pixel centres a
// primitive covers.
std::vector<std::uint32_t> Image(UINT width, UINT height, std::uint32_t background,
                                 const std::function<std::uint32_t(int x, int y, std::uint32_t old)>& pixel) {
  std::vector<std::uint32_t> image(static_cast<std::size_t>(width) * height, background);
  for (UINT y = 0; y < height; ++y) {
    for (UINT x = 0; x < width; ++x)
      image[y * width + x] = pixel(static_cast<int>(x), static_cast<int>(y), background);
  }
  return image;
}

bool CentreIn(int x, int y, float left, float top, float right, float bottom) {
  const float cx = static_cast<float>(x) + 0.5f;
  const float cy = static_cast<float>(y) + 0.5f;
  return cx >= left && cx < right && cy >= top && cy < bottom;
}

// Direct3D's blend factor for one channel (0 red ... 3 alpha), all in 0..1.
double Factor(int kind, const double src[4], const double dst[4], int channel) {
  switch (kind) {
    case D3D11_BLEND_ZERO:
      return 0;
    case D3D11_BLEND_ONE:
      return 1;
    case D3D11_BLEND_SRC_COLOR:
      return src[channel];
    case D3D11_BLEND_INV_SRC_COLOR:
      return 1 - src[channel];
    case D3D11_BLEND_SRC_ALPHA:
      return src[3];
    case D3D11_BLEND_INV_SRC_ALPHA:
      return 1 - src[3];
    case D3D11_BLEND_DEST_ALPHA:
      return dst[3];
    case D3D11_BLEND_INV_DEST_ALPHA:
      return 1 - dst[3];
    case D3D11_BLEND_DEST_COLOR:
      return dst[channel];
    case D3D11_BLEND_INV_DEST_COLOR:
      return 1 - dst[channel];
  }
  return 0;
}

double Operate(int op, double s, double d) {
  switch (op) {
    case D3D11_BLEND_OP_SUBTRACT:
      return s - d;
    case D3D11_BLEND_OP_REV_SUBTRACT:
      return d - s;
    case D3D11_BLEND_OP_MIN:
      return std::min(s, d);
    case D3D11_BLEND_OP_MAX:
      return std::max(s, d);
  }
  return s + d;
}

// The render target's new pixel after Direct3D's output merger.
std::uint32_t Blended(const D3D11_RENDER_TARGET_BLEND_DESC& blend, std::uint32_t source, std::uint32_t dest) {
  const int shifts[4] = {16, 8, 0, 24};
  double s[4];
  double d[4];
  for (int c = 0; c < 4; ++c) {
    s[c] = Channel(source, shifts[c]) / 255.0;
    d[c] = Channel(dest, shifts[c]) / 255.0;
  }
  int out[4];
  for (int c = 0; c < 4; ++c) {
    double value = s[c];
    if (blend.BlendEnable) {
      const bool alpha = c == 3;
      const int op = alpha ? blend.BlendOpAlpha : blend.BlendOp;
      const double sf = Factor(alpha ? blend.SrcBlendAlpha : blend.SrcBlend, s, d, c);
      const double df = Factor(alpha ? blend.DestBlendAlpha : blend.DestBlend, s, d, c);
      value = op == D3D11_BLEND_OP_MIN || op == D3D11_BLEND_OP_MAX ? Operate(op, s[c], d[c])
                                                                   : Operate(op, s[c] * sf, d[c] * df);
    }
    // Write mask bits: red 1, green 2, blue 4, alpha 8.
    out[c] = (blend.RenderTargetWriteMask >> c & 1) != 0 ? Unorm(value) : Channel(dest, shifts[c]);
  }
  return Pack(out[3], out[0], out[1], out[2]);
}

struct BlendCase {
  const char* name;
  D3D11_RENDER_TARGET_BLEND_DESC blend;
};
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class BlendedQuad : public D3D11Drawing, public ::testing::WithParamInterface<BlendCase> {};

// A 2 x 2 texture stretched point-sampled over 4 x 4 pixels of an 8 x 8
// target, blended over the cleared colour.
TEST_P(BlendedQuad, TexturedQuadBlendsAsDirect3DSays) {
  d3d11::ID3D11Texture2D* target = Target(8, 8);
  ASSERT_NE(target, nullptr);
  const std::uint32_t background = 0xC0204060u;
  Clear(background);
  const std::vector<std::uint32_t> texels = {0x80FF0000u, 0x4000FF00u, 0xC00000FFu, 0xFFF0E0D0u};
  Texture(2, 2, texels);
  Sampler(D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP);
  D3D11_BLEND_DESC desc{};
  desc.RenderTarget[0] = GetParam().blend;
  Blend(desc);
  UseTexture(true);
  Draw(Quad(2, 2, 6, 6));

  const std::vector<std::uint32_t> expected = Image(8, 8, background, [&](int x, int y, std::uint32_t old) {
    if (!CentreIn(x, y, 2, 2, 6, 6)) return old;
    // Point sampling takes the texel holding u * width.
    const int tx = static_cast<int>(std::floor((x + 0.5 - 2) / 4 * 2));
    const int ty = static_cast<int>(std::floor((y + 0.5 - 2) / 4 * 2));
    return Blended(GetParam().blend, texels[ty * 2 + tx], old);
  });
  // Blending units may round the last bit either way.
  EXPECT_TRUE(SameImage(ReadBack(target), expected, 8, 1));
}

constexpr UINT8 kAll = D3D11_COLOR_WRITE_ENABLE_ALL;
const BlendCase kBlendCases[] = {
    {"AlphaWithSeparateAlpha",
     {1, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE,
      D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, kAll}},
    {"Additive",
     {1, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ZERO, D3D11_BLEND_ONE,
      D3D11_BLEND_OP_ADD, kAll}},
    {"ReverseSubtract",
     {1, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_OP_REV_SUBTRACT, D3D11_BLEND_ONE,
      D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, kAll}},
    {"MultiplyByDestination",
     {1, D3D11_BLEND_DEST_COLOR, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO,
      D3D11_BLEND_OP_ADD, kAll}},
    {"MinimumAndMaximum",
     {1, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_OP_MIN, D3D11_BLEND_ONE, D3D11_BLEND_ONE,
      D3D11_BLEND_OP_MAX, kAll}},
    {"WriteMaskRedAndAlphaUnblended",
     {0, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO,
      D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_RED | D3D11_COLOR_WRITE_ENABLE_ALPHA}},
};
INSTANTIATE_TEST_SUITE_P(Blends, BlendedQuad, ::testing::ValuesIn(kBlendCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 4 x 1 texture stretched over 16 pixels: point sampling repeats each
// texel four times, linear sampling weighs the two nearest texel centres
// (u * width - 0.5), clamped at the ends.
TEST_F(D3D11Drawing, StretchSamplesPointAndLinearAsDirect3DSays) {
  const int values[4] = {0, 96, 200, 40};
  std::vector<std::uint32_t> texels;
  for (const int v : values) texels.push_back(Pack(255, v, 255 - v, 128));
  for (const int filter : {D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_FILTER_MIN_MAG_MIP_LINEAR}) {
    SCOPED_TRACE(filter == D3D11_FILTER_MIN_MAG_MIP_POINT ? "point" : "linear");
    d3d11::ID3D11Texture2D* target = Target(16, 2);
    ASSERT_NE(target, nullptr);
    Clear(kBlack);
    Texture(4, 1, texels);
    Sampler(filter, D3D11_TEXTURE_ADDRESS_CLAMP);
    UseTexture(true);
    Draw(Quad(0, 0, 16, 2));
    const std::vector<std::uint32_t> expected = Image(16, 2, kBlack, [&](int x, int, std::uint32_t) {
      const double u = (x + 0.5) / 16.0;
      if (filter == D3D11_FILTER_MIN_MAG_MIP_POINT) return texels[static_cast<int>(std::floor(u * 4))];
      const double t = u * 4 - 0.5;
      const int i0 = static_cast<int>(std::floor(t));
      const double f = t - i0;
      const int a = values[std::clamp(i0, 0, 3)];
      const int b = values[std::clamp(i0 + 1, 0, 3)];
      const double red = (a * (1 - f) + b * f) / 255.0;
      return Pack(255, Unorm(red), Unorm(1 - red), 128);
    });
    EXPECT_TRUE(SameImage(ReadBack(target), expected, 16, filter == D3D11_FILTER_MIN_MAG_MIP_POINT ? 0 : 1));
  }
}

struct AddressCase {
  const char* name;
  int mode;
  // The texel index a point sample takes for texel coordinate i (two
  // texels), or -1 for the border colour.
  int (*texel)(int i);
};
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

int Wrap(int i) { return ((i % 2) + 2) % 2; }
int Mirror(int i) {
  const int m = ((i % 4) + 4) % 4;
  return m < 2 ? m : 3 - m;
}
int Clamp(int i) { return std::clamp(i, 0, 1); }
int Border(int i) { return i < 0 || i > 1 ? -1 : i; }
int MirrorOnce(int i) { return std::clamp(i < 0 ? -i - 1 : i, 0, 1); }

class AddressedStretch : public D3D11Drawing, public ::testing::WithParamInterface<AddressCase> {};

// u runs from -1 to 3 over 8 pixels of a 2-texel texture.
TEST_P(AddressedStretch, TexelsOutsideTheTextureFollowTheAddressMode) {
  d3d11::ID3D11Texture2D* target = Target(8, 1);
  ASSERT_NE(target, nullptr);
  Clear(kBlack);
  const std::vector<std::uint32_t> texels = {kRed, kGreen};
  Texture(2, 1, texels);
  const float border[4] = {0, 0, 1, 1};
  Sampler(D3D11_FILTER_MIN_MAG_MIP_POINT, GetParam().mode, border);
  UseTexture(true);
  Draw(Quad(0, 0, 8, 1, 0, 0xFFFFFFFFu, -1, 0, 3, 1));
  const std::vector<std::uint32_t> expected = Image(8, 1, kBlack, [&](int x, int, std::uint32_t) {
    const double u = -1 + (x + 0.5) / 8.0 * 4;
    const int texel = GetParam().texel(static_cast<int>(std::floor(u * 2)));
    return texel < 0 ? kBlue : texels[texel];
  });
  EXPECT_TRUE(SameImage(ReadBack(target), expected, 8));
}

const AddressCase kAddressCases[] = {
    {"Wrap", D3D11_TEXTURE_ADDRESS_WRAP, Wrap},
    {"Mirror", D3D11_TEXTURE_ADDRESS_MIRROR, Mirror},
    {"Clamp", D3D11_TEXTURE_ADDRESS_CLAMP, Clamp},
    {"Border", D3D11_TEXTURE_ADDRESS_BORDER, Border},
    {"MirrorOnce", D3D11_TEXTURE_ADDRESS_MIRROR_ONCE, MirrorOnce},
};
INSTANTIATE_TEST_SUITE_P(Modes, AddressedStretch, ::testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Point {
  int x, y;
};

// The pixels a line from centre to centre lights by the diamond-exit rule:
// the start pixel and every one up to the end pixel, not the end.
void Light(std::vector<std::uint32_t>* image, Point from, Point to) {
  const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  for (int i = 0; i < steps; ++i) {
    (*image)[(from.y + (to.y - from.y) * i / steps) * 8 + from.x + (to.x - from.x) * i / steps] = kGreen;
  }
}

Vertex CentreOf(Point p) { return {p.x + 0.5f, p.y + 0.5f, 0, 0, 0, kGreen}; }

// Lines in every direction, one at a time, then a strip whose inner
// vertices start the next segment.
TEST_F(D3D11Drawing, LinesLightTheStartPixelAndNotTheEnd) {
  const Point lines[][2] = {{{1, 1}, {6, 1}}, {{6, 3}, {1, 3}}, {{0, 2}, {0, 7}},
                            {{7, 6}, {7, 0}}, {{2, 4}, {5, 7}}, {{6, 7}, {3, 4}}};
  d3d11::ID3D11Texture2D* target = Target(8, 8);
  ASSERT_NE(target, nullptr);
  UseTexture(false);
  for (const auto& line : lines) {
    SCOPED_TRACE(testing::Message() << "from " << line[0].x << "," << line[0].y << " to " << line[1].x << ","
                                    << line[1].y);
    Clear(kBlack);
    Draw({CentreOf(line[0]), CentreOf(line[1])}, D3D11_PRIMITIVE_TOPOLOGY_LINELIST);
    std::vector<std::uint32_t> expected(64, kBlack);
    Light(&expected, line[0], line[1]);
    EXPECT_TRUE(SameImage(ReadBack(target), expected, 8));
  }
  const Point strip[] = {{1, 6}, {5, 6}, {5, 2}, {1, 2}};
  Clear(kBlack);
  Draw({CentreOf(strip[0]), CentreOf(strip[1]), CentreOf(strip[2]), CentreOf(strip[3])},
       D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP);
  std::vector<std::uint32_t> expected(64, kBlack);
  for (int i = 0; i < 3; ++i) Light(&expected, strip[i], strip[i + 1]);
  EXPECT_TRUE(SameImage(ReadBack(target), expected, 8));
}

// A point list lights the one pixel each point lies in, whether the point
// sits on the pixel's centre or just inside its top-left corner.
TEST_F(D3D11Drawing, PointsLightThePixelTheyLieIn) {
  d3d11::ID3D11Texture2D* target = Target(8, 8);
  ASSERT_NE(target, nullptr);
  UseTexture(false);
  Clear(kBlack);
  const Point points[] = {{0, 0}, {3, 2}, {7, 7}, {5, 6}};
  Draw({CentreOf(points[0]), CentreOf(points[1]), {7.1f, 7.1f, 0, 0, 0, kGreen}, {5.1f, 6.1f, 0, 0, 0, kGreen}},
       D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
  std::vector<std::uint32_t> expected(64, kBlack);
  for (const Point& p : points) expected[p.y * 8 + p.x] = kGreen;
  EXPECT_TRUE(SameImage(ReadBack(target), expected, 8));
}

// A full-screen quad drawn with the scissor test on covers only the
// rectangle; a clear covers the whole view whatever the scissor and the
// write mask.
TEST_F(D3D11Drawing, ScissorCutsDrawsButNotClears) {
  d3d11::ID3D11Texture2D* target = Target(8, 6);
  ASSERT_NE(target, nullptr);
  Clear(kBlue);
  D3D11_RASTERIZER_DESC raster{D3D11_FILL_SOLID, D3D11_CULL_NONE, 0, 0, 0, 0, 1, 1, 0, 0};
  Rasterizer(raster);
  const D3D11_RECT scissor{2, 1, 5, 4};
  context_->RSSetScissorRects(1, &scissor);
  UseTexture(false);
  Draw(Quad(0, 0, 8, 6, 0, kRed));
  EXPECT_TRUE(SameImage(
      ReadBack(target),
      Image(8, 6, kBlue,
            [&](int x, int y, std::uint32_t old) { return x >= 2 && x < 5 && y >= 1 && y < 4 ? kRed : old; }),
      8));
  D3D11_BLEND_DESC redOnly{};
  redOnly.RenderTarget[0].RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_RED;
  Blend(redOnly);
  Clear(kGreen);
  EXPECT_TRUE(SameImage(ReadBack(target), std::vector<std::uint32_t>(48, kGreen), 8));
}

struct DepthCase {
  const char* name;
  dxgi::DXGI_FORMAT format;
  int function;
  bool firstWrites;
};
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class DepthTestedPair : public D3D11Drawing, public ::testing::WithParamInterface<DepthCase> {};

// A near quad (depth 0.25, green) over x 0-5, then a far one (0.75, red)
// over x 3-8 against a buffer cleared to 1.
TEST_P(DepthTestedPair, SecondQuadPassesWhereTheComparisonSays) {
  const DepthCase& c = GetParam();
  d3d11::ID3D11Texture2D* target = Target(8, 4);
  ASSERT_NE(target, nullptr);
  d3d11::ID3D11DepthStencilView* depth = DepthBuffer(c.format);
  ASSERT_NE(depth, nullptr);
  Clear(kBlack);
  context_->ClearDepthStencilView(depth, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
  D3D11_DEPTH_STENCIL_DESC first{};
  first.DepthEnable = 1;
  first.DepthWriteMask = c.firstWrites ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO;
  first.DepthFunc = D3D11_COMPARISON_LESS;
  DepthStencil(first);
  UseTexture(false);
  Draw(Quad(0, 0, 5, 4, 0.25f, kGreen));
  D3D11_DEPTH_STENCIL_DESC second = first;
  second.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
  second.DepthFunc = c.function;
  DepthStencil(second);
  Draw(Quad(3, 0, 8, 4, 0.75f, kRed));

  auto passes = [&](double incoming, double stored) {
    switch (c.function) {
      case D3D11_COMPARISON_NEVER:
        return false;
      case D3D11_COMPARISON_LESS:
        return incoming < stored;
      case D3D11_COMPARISON_GREATER:
        return incoming > stored;
      case D3D11_COMPARISON_GREATER_EQUAL:
        return incoming >= stored;
      default:
        return true;
    }
  };
  EXPECT_TRUE(SameImage(ReadBack(target),
                        Image(8, 4, kBlack,
                              [&](int x, int, std::uint32_t) {
                                const bool first = x < 5;
                                const double stored = first && c.firstWrites ? 0.25 : 1.0;
                                if (x >= 3 && passes(0.75, stored)) return kRed;
                                return first ? kGreen : kBlack;
                              }),
                        8));
}

const DepthCase kDepthCases[] = {
    {"Less", dxgi::DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_COMPARISON_LESS, true},
    {"Greater", dxgi::DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_COMPARISON_GREATER, true},
    {"GreaterEqualOn32BitFloat", dxgi::DXGI_FORMAT_D32_FLOAT, D3D11_COMPARISON_GREATER_EQUAL, true},
    {"NeverOn16Bit", dxgi::DXGI_FORMAT_D16_UNORM, D3D11_COMPARISON_NEVER, true},
    {"LessAfterAFirstQuadThatDidNotWrite", dxgi::DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_COMPARISON_LESS, false},
};
INSTANTIATE_TEST_SUITE_P(Functions, DepthTestedPair, ::testing::ValuesIn(kDepthCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReadableDepthCase {
  const char* name;
  dxgi::DXGI_FORMAT texture;  // typeless, so that both views can be made
  dxgi::DXGI_FORMAT depthView;
  dxgi::DXGI_FORMAT resourceView;
};
void PrintTo(const ReadableDepthCase& c, std::ostream* os) { *os << c.name; }

class ReadableDepth : public D3D11Drawing, public ::testing::WithParamInterface<ReadableDepthCase> {};

// A depth texture of a typeless format, bound both as depth-stencil and as
// shader resource: drawn into through its depth view (a quad at depth 0.25
// over x 0-5 on a buffer cleared to 1), then read as a texture through its
// resource view, whose red channel is the stored depth.
TEST_P(ReadableDepth, TypelessDepthIsDrawnThenSampled) {
  const ReadableDepthCase& c = GetParam();
  d3d11::ID3D11Texture2D* target = Target(8, 4);
  ASSERT_NE(target, nullptr);
  const D3D11_TEXTURE2D_DESC desc{8, 4, 1, 1, c.texture, {1, 0}, D3D11_USAGE_DEFAULT,
                                  D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE, 0, 0};
  ID3D11Texture2D* depth = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(&desc, nullptr, &depth), 0);
  Keep(depth);
  D3D11_DEPTH_STENCIL_VIEW_DESC dsv{};
  dsv.Format = c.depthView;
  dsv.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
  ID3D11DepthStencilView* depthView = nullptr;
  ASSERT_EQ(device_->CreateDepthStencilView(depth, &dsv, &depthView), 0);
  Keep(depthView);
  D3D11_SHADER_RESOURCE_VIEW_DESC srv{};
  srv.Format = c.resourceView;
  srv.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
  srv.Texture2D.MipLevels = 1;
  ID3D11ShaderResourceView* resourceView = nullptr;
  ASSERT_EQ(device_->CreateShaderResourceView(depth, &srv, &resourceView), 0);
  Keep(resourceView);

  ID3D11RenderTargetView* colour = targetView();
  context_->OMSetRenderTargets(1, &colour, depthView);
  context_->ClearDepthStencilView(depthView, D3D11_CLEAR_DEPTH, 1.0f, 0);
  D3D11_DEPTH_STENCIL_DESC test{};
  test.DepthEnable = 1;
  test.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
  test.DepthFunc = D3D11_COMPARISON_LESS;
  DepthStencil(test);
  UseTexture(false);
  Draw(Quad(0, 0, 5, 4, 0.25f, kGreen));

  context_->OMSetRenderTargets(1, &colour, nullptr);
  test.DepthEnable = 0;
  DepthStencil(test);
  context_->PSSetShaderResources(0, 1, &resourceView);
  Sampler(D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP);
  UseTexture(true);
  Clear(kBlack);
  Draw(Quad(0, 0, 8, 4));
  const std::vector<std::uint32_t> got = ReadBack(target);
  ASSERT_EQ(got.size(), 32u);
  for (int i = 0; i < 32; ++i) {
    const int want = i % 8 < 5 ? Unorm(0.25) : 255;
    EXPECT_NEAR(Channel(got[static_cast<std::size_t>(i)], 16), want, 1) << "pixel " << i;
  }
}

const ReadableDepthCase kReadableDepthCases[] = {
    {"Depth24", dxgi::DXGI_FORMAT_R24G8_TYPELESS, dxgi::DXGI_FORMAT_D24_UNORM_S8_UINT,
     dxgi::DXGI_FORMAT_R24_UNORM_X8_TYPELESS},
    {"Depth32Float", dxgi::DXGI_FORMAT_R32_TYPELESS, dxgi::DXGI_FORMAT_D32_FLOAT, dxgi::DXGI_FORMAT_R32_FLOAT},
    {"Depth16", dxgi::DXGI_FORMAT_R16_TYPELESS, dxgi::DXGI_FORMAT_D16_UNORM, dxgi::DXGI_FORMAT_R16_UNORM},
};
INSTANTIATE_TEST_SUITE_P(Formats, ReadableDepth, ::testing::ValuesIn(kReadableDepthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Direct3D's front face is clockwise on the screen unless
// FrontCounterClockwise; the images are kept upside down in OpenGL, which
// must not turn that round. A null state culls back faces.
TEST_F(D3D11Drawing, CullingFollowsTheWindingOnTheScreen) {
  d3d11::ID3D11Texture2D* target = Target(4, 4);
  ASSERT_NE(target, nullptr);
  const Vertex topLeft{0, 0, 0, 0, 0, kGreen};
  const Vertex topRight{4, 0, 0, 0, 0, kGreen};
  const Vertex bottomLeft{0, 4, 0, 0, 0, kGreen};
  const std::vector<Vertex> clockwise = {topLeft, topRight, bottomLeft};
  const std::vector<Vertex> counterClockwise = {topLeft, bottomLeft, topRight};
  UseTexture(false);
  for (const int cull : {0, D3D11_CULL_NONE, D3D11_CULL_FRONT, D3D11_CULL_BACK}) {
    for (const int frontCounterClockwise : {0, 1}) {
      if (cull == 0 && frontCounterClockwise == 1) continue;
      if (cull == 0) {
        context_->RSSetState(nullptr);
      } else {
        Rasterizer({D3D11_FILL_SOLID, cull, frontCounterClockwise, 0, 0, 0, 1, 0, 0, 0});
      }
      for (const bool isClockwise : {true, false}) {
        SCOPED_TRACE(testing::Message() << "cull " << cull << " front ccw " << frontCounterClockwise
                                        << " clockwise " << isClockwise);
        Clear(kBlack);
        Draw(isClockwise ? clockwise : counterClockwise);
        const bool front = isClockwise != (frontCounterClockwise != 0);
        const int mode = cull == 0 ? D3D11_CULL_BACK : cull;
        const bool drawn = mode == D3D11_CULL_NONE || (mode == D3D11_CULL_BACK && front) ||
                           (mode == D3D11_CULL_FRONT && !front);
        // The triangle covers the centres with x + y < 4 (those on the
        // diagonal edge lie on a bottom-right edge: not drawn).
        EXPECT_TRUE(SameImage(
            ReadBack(target),
            Image(4, 4, kBlack,
                  [&](int x, int y, std::uint32_t old) { return drawn && x + y + 1 < 4 ? kGreen : old; }),
            4));
      }
    }
  }
}

}  // namespace
}  // namespace d3d11_test
