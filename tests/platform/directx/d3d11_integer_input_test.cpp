// Integer vertex elements on the Direct3D 11 stand-in: the shader gets the
// stored whole numbers unchanged (skinned vertices carry bone numbers this
// way), in each integer format the device offers for vertices.

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/directx/d3d11/d3d11_gl.h"
#include "tests/platform/directx/d3d11_fixture.h"

namespace d3d11_test {
namespace {

using namespace d3d11;

struct IntegerCase {
  const char* name;
  dxgi::DXGI_FORMAT format;
  const char* glslType;  // of the BLENDINDICES0 input
  // Bytes of the element as stored in the vertex.
  std::vector<std::uint8_t> bytes;
  // GLSL turning the input `v` into four channel values 0..255 (uvec4 c).
  const char* decode;
  // The same channels worked out here from the stored numbers.
  std::uint32_t expected;  // 0xAARRGGBB
};

void PrintTo(const IntegerCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::uint8_t> Words16(std::initializer_list<std::uint16_t> words) {
  std::vector<std::uint8_t> bytes;
  for (std::uint16_t w : words) {
    bytes.push_back(static_cast<std::uint8_t>(w));
    bytes.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  return bytes;
}

std::vector<std::uint8_t> Words32(std::initializer_list<std::uint32_t> words) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t w : words) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(w >> shift));
  }
  return bytes;
}

std::uint32_t Argb(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return a << 24 | r << 16 | g << 8 | b;
}

std::string VertexShaderFor(const IntegerCase& c) {
  return std::string(R"(#version 330 core
layout(std140) uniform vs_cb0 { vec4 screen; };
in vec3 POSITION0;
in )") + c.glslType +
         R"( BLENDINDICES0;
out vec2 uv;
out vec4 colour;
void main() {
  gl_Position = vec4(POSITION0.x / screen.x * 2.0 - 1.0, 1.0 - POSITION0.y / screen.y * 2.0, POSITION0.z, 1.0);
  uv = vec2(0.0);
  )" + c.glslType + R"( v = BLENDINDICES0;
  uvec4 c = )" + c.decode +
         R"(;
  colour = vec4(c) / 255.0;
}
)";
}

class D3D11IntegerInput : public D3D11Drawing, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(D3D11IntegerInput, TheShaderReadsTheStoredWholeNumbers) {
  const IntegerCase& c = GetParam();
  ID3D11Texture2D* target = Target(4, 4);
  ASSERT_NE(target, nullptr);
  Clear(0xFF000000u);

  const std::string code = VertexShaderFor(c);
  ID3D11VertexShader* shader = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(code.data(), code.size(), nullptr, &shader), 0)
      << d3d11::LastShaderMessage(device_);
  Keep(shader);
  const D3D11_INPUT_ELEMENT_DESC elements[] = {
      {"POSITION", 0, dxgi::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"BLENDINDICES", 0, c.format, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
  };
  ID3D11InputLayout* layout = nullptr;
  ASSERT_EQ(device_->CreateInputLayout(elements, 2, code.data(), code.size(), &layout), 0);
  Keep(layout);

  // A quad over the whole target, every vertex with the same element.
  const UINT stride = 12 + static_cast<UINT>(c.bytes.size());
  const float corners[6][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 0}, {4, 4}, {0, 4}};
  std::vector<std::uint8_t> vertices(6 * stride);
  for (int i = 0; i < 6; ++i) {
    const float position[3] = {corners[i][0], corners[i][1], 0.0f};
    std::memcpy(&vertices[i * stride], position, 12);
    std::memcpy(&vertices[i * stride + 12], c.bytes.data(), c.bytes.size());
  }
  const D3D11_BUFFER_DESC desc{static_cast<UINT>(vertices.size()), D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0,
                               0, 0};
  const D3D11_SUBRESOURCE_DATA data{vertices.data(), 0, 0};
  ID3D11Buffer* buffer = nullptr;
  ASSERT_EQ(device_->CreateBuffer(&desc, &data, &buffer), 0);
  Keep(buffer);
  const UINT offset = 0;
  context_->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
  context_->IASetInputLayout(layout);
  context_->VSSetShader(shader, nullptr, 0);
  UseTexture(false);
  context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  context_->Draw(6, 0);

  const std::vector<std::uint32_t> pixels = ReadBack(target);
  EXPECT_TRUE(SameImage(pixels, std::vector<std::uint32_t>(16, c.expected), 4));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, D3D11IntegerInput,
    ::testing::Values(
        // Bone numbers as a skinned model stores them: 0..255 per byte.
        IntegerCase{"R8G8B8A8", dxgi::DXGI_FORMAT_R8G8B8A8_UINT, "uvec4", {3, 200, 7, 255}, "v",
                    Argb(3, 200, 7, 255)},
        // Values beyond a byte: a normalised or float read could not give these.
        IntegerCase{"R16G16B16A16", dxgi::DXGI_FORMAT_R16G16B16A16_UINT, "uvec4", Words16({1000, 513, 65535, 256}),
                    "uvec4(v.x - 900u, v.y - 500u, v.z >> 8, v.w - 1u)", Argb(100, 13, 255, 255)},
        IntegerCase{"R32G32B32A32", dxgi::DXGI_FORMAT_R32G32B32A32_UINT, "uvec4",
                    Words32({70000u, 1u << 20, 5u, 4000000000u}),
                    "uvec4(v.x - 69900u, v.y >> 16, v.z, v.w == 4000000000u ? 255u : 0u)", Argb(100, 16, 5, 255)},
        IntegerCase{"R32", dxgi::DXGI_FORMAT_R32_UINT, "uint", Words32({123456789u}),
                    "uvec4(v & 255u, (v >> 8) & 255u, (v >> 16) & 255u, 255u)",
                    Argb(123456789u & 255u, (123456789u >> 8) & 255u, (123456789u >> 16) & 255u, 255)}),
    [](const ::testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace d3d11_test
