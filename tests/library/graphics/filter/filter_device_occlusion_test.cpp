// The ambient occlusion kind on the Direct3D 11 back end drawing on
// OpenGL: a depth scene is drawn into a graph with a depth buffer of its
// own, the three passes run through the runner, and the result is compared
// with the occlusion, blur and mix worked out here in double precision from
// what each pass is defined to compute. A plane facing the camera hides
// nothing; a step darkens a band on its far side.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/image/formats/RzColorFormat.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// The camera: a perspective projection (row vectors, depth 0 at near and 1
// at far) with twice the height's view across, as the 2 : 1 image asks.
constexpr double kNear = 1.0;
constexpr double kFar = 100.0;
constexpr double kScaleX = 0.5;
constexpr double kScaleY = 1.0;

double DepthOfView(double z) {
  const double q = kFar / (kFar - kNear);
  return q - q * kNear / z;
}

// The front end's 4 x 4 dither pattern (turns of the sample kernel).
constexpr double kDither[4][4] = {
    {-0.5724405646324158, 0.19759854674339294, 0.5750929117202759, -0.5183226466178894},
    {-0.26719141006469727, 0.3733714818954468, 0.5700490474700928, 0.16879625618457794},
    {-0.4004638195037842, -0.7277528047561646, -0.8991243839263916, -0.2343575656414032},
    {-0.28220680356025696, 0.22260722517967224, 0.4695216715335846, 0.7438251376152039},
};

// A rectangle of pixels drawn at one view depth in one colour.
struct Slab {
  int x1, y1, x2, y2;
  double viewZ;
  Bgra colour;
};

// The occlusion request's values: radius (view units), bias, strength and
// the depth range beyond which an occluder does not count; colour and power
// of the final mix.
struct Occlusion {
  double radius = 4.0;
  double bias = 0.05;
  double strength = 1.0;
  double range = 5.0;
  std::uint32_t colour = 0x204080;
  double power = 1.0;
};

struct Vec3 {
  double x, y, z;
};

// Everything the passes read, worked out on the CPU.
class OcclusionReference {
 public:
  OcclusionReference(const std::vector<Slab>& slabs, const std::vector<float>& kernel)
      : kernel_(kernel),
        depth_(kFilterWidth * kFilterHeight, 1.0),
        picture_{kFilterWidth, kFilterHeight, {}} {
    picture_.data.assign(kFilterWidth * kFilterHeight, Bgra{0, 0, 0, 0});
    for (const Slab& s : slabs) {
      for (int y = s.y1; y < s.y2; ++y) {
        for (int x = s.x1; x < s.x2; ++x) {
          depth_[y * kFilterWidth + x] = static_cast<float>(DepthOfView(s.viewZ));
          picture_.data[y * kFilterWidth + x] = s.colour;
        }
      }
    }
    q_ = kFar / (kFar - kNear);
  }

  const Pixels& picture() const { return picture_; }

  Pixels Result(const Occlusion& o) const {
    std::vector<int> open(kFilterWidth * kFilterHeight);
    for (int y = 0; y < kFilterHeight; ++y)
      for (int x = 0; x < kFilterWidth; ++x) open[y * kFilterWidth + x] = Unorm(Open(x, y, o));
    int r = 0, g = 0, b = 0;
    ColorFormat_ScreenColorToRGB(o.colour, &r, &g, &b);
    Pixels out{kFilterWidth, kFilterHeight, {}};
    for (int y = 0; y < kFilterHeight; ++y) {
      for (int x = 0; x < kFilterWidth; ++x) {
        const double blurred = Unorm(Blurred(open, x, y)) / 255.0;
        const double amount = std::clamp((1 - blurred) * o.power, 0.0, 1.0);
        const Bgra& p = picture_.data[y * kFilterWidth + x];
        const auto mix = [amount](int from, int to) { return Unorm((from + (to - from) * amount) / 255.0); };
        out.data.push_back(Bgra{mix(p.b, b), mix(p.g, g), mix(p.r, r), p.a});
      }
    }
    return out;
  }

 private:
  static int Unorm(double v) { return static_cast<int>(std::floor(std::clamp(v, 0.0, 1.0) * 255 + 0.5)); }

  // Nearest texel at (u, v), clamped to the edge.
  double DepthAt(double u, double v) const {
    const int x = std::clamp(static_cast<int>(std::floor(u * kFilterWidth)), 0, kFilterWidth - 1);
    const int y = std::clamp(static_cast<int>(std::floor(v * kFilterHeight)), 0, kFilterHeight - 1);
    return depth_[y * kFilterWidth + x];
  }

  // The view-space point that shows at (u, v) with that depth.
  Vec3 ViewPoint(double u, double v, double depth) const {
    const double z = q_ * kNear / (q_ - depth);
    return Vec3{(u * 2 - 1) * z / kScaleX, (1 - v * 2) * z / kScaleY, z};
  }

  // The share of open space around the pixel: each kernel point, turned
  // by the dither angle and scaled by the radius towards the viewer, is
  // hidden when the surface seen through it lies in front of it (by more
  // than the bias, and less than the range from the centre's depth).
  double Open(int x, int y, const Occlusion& o) const {
    const double u = (x + 0.5) / kFilterWidth;
    const double v = (y + 0.5) / kFilterHeight;
    const Vec3 centre = ViewPoint(u, v, DepthAt(u, v));
    const double angle = kDither[y % 4][x % 4] * 6.2831853;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    int hidden = 0;
    for (int i = 0; i < 64; ++i) {
      const double kx = kernel_[4 * i];
      const double ky = kernel_[4 * i + 1];
      const double kz = kernel_[4 * i + 2];
      const Vec3 point{centre.x + (c * kx - s * ky) * o.radius, centre.y + (s * kx + c * ky) * o.radius,
                       centre.z - kz * o.radius};
      const double su = point.x * kScaleX / point.z * 0.5 + 0.5;
      const double sv = 0.5 - point.y * kScaleY / point.z * 0.5;
      const Vec3 seen = ViewPoint(su, sv, DepthAt(su, sv));
      if (std::fabs(centre.z - seen.z) < o.range && seen.z < point.z - o.bias) ++hidden;
    }
    return std::clamp(1 - o.strength * hidden / 64.0, 0.0, 1.0);
  }

  // The mean over the 4 x 4 texels from (-2, -2) to (+1, +1) whose depth
  // lies within 0.1 of the centre's (edges clamped).
  double Blurred(const std::vector<int>& open, int x, int y) const {
    const double centre = depth_[y * kFilterWidth + x];
    double sum = 0;
    int count = 0;
    for (int dy = -2; dy < 2; ++dy) {
      for (int dx = -2; dx < 2; ++dx) {
        const int sx = std::clamp(x + dx, 0, kFilterWidth - 1);
        const int sy = std::clamp(y + dy, 0, kFilterHeight - 1);
        if (std::fabs(depth_[sy * kFilterWidth + sx] - centre) >= 0.1) continue;
        sum += open[sy * kFilterWidth + sx] / 255.0;
        ++count;
      }
    }
    return sum / count;
  }

  std::vector<float> kernel_;
  std::vector<double> depth_;
  Pixels picture_;
  double q_ = 1;
};

constexpr char kSlabVertexShader[] = R"(#version 330 core
in vec3 POSITION0;
in vec4 COLOR0;
out vec4 colour;
void main() {
  gl_Position = vec4(POSITION0, 1.0);
  colour = COLOR0;
}
)";

constexpr char kSlabPixelShader[] = R"(#version 330 core
in vec4 colour;
out vec4 SV_Target0;
void main() { SV_Target0 = colour; }
)";

template <typename T>
void Release(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Draws the slabs into the graph's colour and its own depth buffer
// (cleared to the far plane and transparent black first), straight on the
// device; the back end's next transfer sets every binding it uses again.
void DrawSlabs(ObjectHandle graph, const std::vector<Slab>& slabs) {
  const D3D11TextureData* data = Graphics_D3D11_FirstTileOf(Graphics_Graph_Lookup(graph));
  ASSERT_NE(data, nullptr);
  ASSERT_NE(data->depthViews, nullptr);
  d3d11::ID3D11Device* device = g_D3D11Device;
  d3d11::ID3D11DeviceContext* context = g_D3D11DeviceContext;
  std::vector<float> vertices;
  for (const Slab& s : slabs) {
    const float z = static_cast<float>(DepthOfView(s.viewZ));
    const float left = static_cast<float>(s.x1) / kFilterWidth * 2 - 1;
    const float right = static_cast<float>(s.x2) / kFilterWidth * 2 - 1;
    const float top = 1 - static_cast<float>(s.y1) / kFilterHeight * 2;
    const float bottom = 1 - static_cast<float>(s.y2) / kFilterHeight * 2;
    const float colour[4] = {s.colour.r / 255.0f, s.colour.g / 255.0f, s.colour.b / 255.0f,
                             s.colour.a / 255.0f};
    const float corners[6][2] = {{left, top},    {right, top}, {left, bottom},
                                 {left, bottom}, {right, top}, {right, bottom}};
    for (const auto& corner : corners)
      vertices.insert(vertices.end(), {corner[0], corner[1], z, colour[0], colour[1], colour[2], colour[3]});
  }
  d3d11::ID3D11VertexShader* vs = nullptr;
  d3d11::ID3D11PixelShader* ps = nullptr;
  d3d11::ID3D11InputLayout* layout = nullptr;
  d3d11::ID3D11Buffer* buffer = nullptr;
  d3d11::ID3D11DepthStencilState* depthState = nullptr;
  d3d11::ID3D11RasterizerState* rasterizer = nullptr;
  EXPECT_EQ(device->CreateVertexShader(kSlabVertexShader, sizeof kSlabVertexShader - 1, nullptr, &vs), 0);
  EXPECT_EQ(device->CreatePixelShader(kSlabPixelShader, sizeof kSlabPixelShader - 1, nullptr, &ps), 0);
  const d3d11::D3D11_INPUT_ELEMENT_DESC elements[] = {
      {"POSITION", 0, dxgi::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"COLOR", 0, dxgi::DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0},
  };
  EXPECT_EQ(device->CreateInputLayout(elements, 2, kSlabVertexShader, sizeof kSlabVertexShader - 1, &layout),
            0);
  const d3d11::D3D11_BUFFER_DESC bufferDesc{static_cast<d3d11::UINT>(vertices.size() * sizeof(float)),
                                            d3d11::D3D11_USAGE_DEFAULT,
                                            d3d11::D3D11_BIND_VERTEX_BUFFER,
                                            0,
                                            0,
                                            0};
  const d3d11::D3D11_SUBRESOURCE_DATA initial{vertices.data(), 0, 0};
  EXPECT_EQ(device->CreateBuffer(&bufferDesc, &initial, &buffer), 0);
  d3d11::D3D11_DEPTH_STENCIL_DESC depthDesc{};
  depthDesc.DepthEnable = 1;
  depthDesc.DepthWriteMask = d3d11::D3D11_DEPTH_WRITE_MASK_ALL;
  depthDesc.DepthFunc = d3d11::D3D11_COMPARISON_LESS;
  EXPECT_EQ(device->CreateDepthStencilState(&depthDesc, &depthState), 0);
  d3d11::D3D11_RASTERIZER_DESC rasterDesc{};
  rasterDesc.FillMode = d3d11::D3D11_FILL_SOLID;
  rasterDesc.CullMode = d3d11::D3D11_CULL_NONE;
  rasterDesc.DepthClipEnable = 1;
  EXPECT_EQ(device->CreateRasterizerState(&rasterDesc, &rasterizer), 0);
  if (vs != nullptr && ps != nullptr && layout != nullptr && buffer != nullptr && depthState != nullptr &&
      rasterizer != nullptr) {
    d3d11::ID3D11RenderTargetView* target = data->targetViews[0];
    const float clear[4] = {0, 0, 0, 0};
    context->ClearRenderTargetView(target, clear);
    context->ClearDepthStencilView(data->depthViews[0], d3d11::D3D11_CLEAR_DEPTH, 1.0f, 0);
    context->OMSetRenderTargets(1, &target, data->depthViews[0]);
    const d3d11::D3D11_VIEWPORT viewport{0, 0, kFilterWidth, kFilterHeight, 0, 1};
    context->RSSetViewports(1, &viewport);
    context->OMSetDepthStencilState(depthState, 0);
    context->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    context->RSSetState(rasterizer);
    context->IASetInputLayout(layout);
    const d3d11::UINT stride = 7 * sizeof(float);
    const d3d11::UINT offset = 0;
    context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    context->IASetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->Draw(static_cast<d3d11::UINT>(vertices.size() / 7), 0);
    context->OMSetRenderTargets(0, nullptr, nullptr);
  }
  Release(vs);
  Release(ps);
  Release(layout);
  Release(buffer);
  Release(depthState);
  Release(rasterizer);
}

class FilterDeviceOcclusionTest : public FilterSystemTest {
 protected:
  void SetUp() override {
    started_ = StartSystem(true);
    if (!started_) return;
    savedProjection_ = g_GraphicsState.projectionF;
    savedNear_ = g_GraphicsState.nearZ;
    savedFar_ = g_GraphicsState.farZ;
    // Row vectors: clip = (x sx, y sy, z q - q near, z).
    Matrix4 p{};
    const double q = kFar / (kFar - kNear);
    p.m[0] = static_cast<float>(kScaleX);
    p.m[5] = static_cast<float>(kScaleY);
    p.m[10] = static_cast<float>(q);
    p.m[11] = 1.0f;
    p.m[14] = static_cast<float>(-q * kNear);
    g_GraphicsState.projectionF = p;
    g_GraphicsState.nearZ = kNear;
    g_GraphicsState.farZ = kFar;
  }
  void TearDown() override {
    if (!started_) return;
    g_GraphicsState.projectionF = savedProjection_;
    g_GraphicsState.nearZ = savedNear_;
    g_GraphicsState.farZ = savedFar_;
  }

  static ObjectHandle SceneGraph(int depthBits) {
    GraphCreateParams params{};
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
    params.depthBuffer = 1;
    params.depthBits = depthBits;
    return Graphics_Graph_MakeEmpty(&params, kFilterWidth, kFilterHeight, 0, 0, 0, 0, 0);
  }

  static ObjectHandle PlainTarget() {
    GraphCreateParams params{};
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
    return Graphics_Graph_MakeEmpty(&params, kFilterWidth, kFilterHeight, 0, 0, 0, 0, 0);
  }

  // The scene drawn into a graph with a depth buffer of `depthBits`, the
  // occlusion run from it onto a new target; the result beside the
  // reference.
  void Run(const std::string& name, const std::vector<Slab>& slabs, const Occlusion& o, int tolerance,
           int depthBits = 32) {
    const ObjectHandle scene = SceneGraph(depthBits);
    ASSERT_GE(scene, 0) << LogBytes();
    // The depth is kept at the size asked for: 24 bits beside 8 of stencil.
    const D3D11TextureData* data = Graphics_D3D11_FirstTileOf(Graphics_Graph_Lookup(scene));
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->depthTexture, nullptr);
    d3d11::D3D11_TEXTURE2D_DESC depthDesc{};
    data->depthTexture->GetDesc(&depthDesc);
    EXPECT_EQ(depthDesc.Format, depthBits == 24 ? dxgi::DXGI_FORMAT_R24G8_TYPELESS : dxgi::DXGI_FORMAT_R32_TYPELESS);
    DrawSlabs(scene, slabs);
    const ObjectHandle to = PlainTarget();
    ASSERT_GE(to, 0);
    ASSERT_EQ(ImageFilter_ApplyTo(scene, to, kImageFilter_SSAO, scene, o.radius, o.bias, o.strength, o.range,
                                  static_cast<int>(o.colour), o.power),
              0);
    // The kernel the first pass was given stays in the filter buffer.
    std::vector<float> kernel;
    for (int i = 0; i < 4 * 64; ++i)
      kernel.push_back(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBFilter, 160 + 4 * i));
    const float first[4][4] = {{-0.079099f, 0.057714f, 0.020306f, 1},
                               {-0.026312f, 0.096703f, 0.000505f, 1},
                               {0.071966f, -0.070681f, 0.001288f, 1},
                               {-0.053523f, -0.057718f, 0.064833f, 1}};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(kernel[static_cast<std::size_t>(i)], first[i / 4][i % 4]);
    const OcclusionReference reference(slabs, kernel);
    EXPECT_EQ(Compare(reference.picture(), ReadGraph(scene)).worst, 0) << name << ": the scene as drawn";
    const Pixels want = reference.Result(o);
    const Pixels got = ReadGraph(to);
    const Agreement a = Compare(want, got);
    std::printf("%-40s %7.1f%% %7.1f%% %6d\n", name.c_str(), 100 * a.equal, 100 * a.withinOne, a.worst);
    EXPECT_LE(a.worst, tolerance) << name;
    result_ = got;
    want_ = want;
  }

  bool started_ = false;
  Matrix4 savedProjection_{};
  double savedNear_ = 0;
  double savedFar_ = 0;
  Pixels result_;
  Pixels want_;
};

// Graphs that ask for a depth buffer of their own get one at each depth
// size; the 24- and 32-bit ones can also be read as a texture.
TEST_F(FilterDeviceOcclusionTest, DrawableGraphsGetTheDepthBufferTheyAskFor) {
  if (!started_) return;
  for (const int bits : {16, 24, 32}) {
    SCOPED_TRACE(bits);
    const ObjectHandle graph = SceneGraph(bits);
    ASSERT_GE(graph, 0) << LogBytes();
    const D3D11TextureData* data = Graphics_D3D11_FirstTileOf(Graphics_Graph_Lookup(graph));
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->depthTexture, nullptr);
    ASSERT_NE(data->depthViews, nullptr);
    EXPECT_NE(data->depthViews[0], nullptr);
    EXPECT_EQ(data->depthResourceView != nullptr, bits != 16);
  }
}

const Bgra kGrey{200, 180, 160, 255};
const Bgra kPale{230, 230, 230, 255};

// Every kernel point lies in front of a plane facing the camera, so the
// picture comes through unchanged.
TEST_F(FilterDeviceOcclusionTest, APlaneFacingTheCameraHidesNothing) {
  if (!started_) return;
  Run("plane at view depth 10", {{0, 0, kFilterWidth, kFilterHeight, 10.0, kGrey}}, Occlusion{}, 0);
  if (HasFailure()) return;
  EXPECT_EQ(Compare(want_, Pixels{kFilterWidth, kFilterHeight,
                                  std::vector<Bgra>(kFilterWidth * kFilterHeight, kGrey)})
                .worst,
            0);
}

// A step: the left half two units nearer than the right. Points of the far
// side close to the step see the near side's wall in front of their
// kernel, so a band right of the step darkens towards the occlusion colour;
// the rest keeps its picture.
// The depth is read from a 24-bit depth buffer as well as from a 32-bit one.
TEST_F(FilterDeviceOcclusionTest, AStepDarkensABandOnItsFarSide) {
  if (!started_) return;
  const std::vector<Slab> slabs = {{0, 0, 32, kFilterHeight, 10.0, kPale},
                                   {32, 0, kFilterWidth, kFilterHeight, 12.0, kPale}};
  Occlusion o;
  o.radius = 6;
  o.strength = 3;
  o.power = 2;
  for (const int depthBits : {32, 24}) {
    SCOPED_TRACE(depthBits);
    Run("step from view depth 10 to 12, " + std::to_string(depthBits) + "-bit depth", slabs, o, 3, depthBits);
    if (HasFailure()) return;
    // The band, as the reference has it: darkened just right of the step,
    // untouched far from it on both sides.
    const int row = kFilterHeight / 2;
    EXPECT_LT(want_.at(33, row).r, kPale.r - 60);
    EXPECT_LT(result_.at(33, row).r, kPale.r - 60);
    for (int y = 0; y < kFilterHeight; ++y) {
      for (int x = 0; x < kFilterWidth; ++x) {
        if (x >= 28 && x < 44) continue;
        EXPECT_EQ(result_.at(x, y), kPale) << x << ", " << y;
      }
    }
  }
}

// An occluder farther in depth than the range does not count.
TEST_F(FilterDeviceOcclusionTest, AStepBeyondTheRangeHidesNothing) {
  if (!started_) return;
  Occlusion o;
  o.range = 1.5;
  const std::vector<Slab> slabs = {{0, 0, 32, kFilterHeight, 10.0, kPale},
                                   {32, 0, kFilterWidth, kFilterHeight, 12.0, kPale}};
  Run("step of 2 with range 1.5", slabs, o, 0);
  if (HasFailure()) return;
  EXPECT_EQ(Compare(want_, Pixels{kFilterWidth, kFilterHeight,
                                  std::vector<Bgra>(kFilterWidth * kFilterHeight, kPale)})
                .worst,
            0);
}

}  // namespace
}  // namespace graphics_test
