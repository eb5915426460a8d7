#pragma once
// Draws with generated fixed-function programs straight on the OpenGL
// core, headless: a B8G8R8A8 target, textures, the two uniform blocks and
// the 40-byte pre-transformed vertex (position, rhw, diffuse, specular,
// two coordinate pairs). Pixels come back as 0xAARRGGBB, row 0 the top.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/directx/d3d9/d3d9_fixed_function.h"
#include "platform/opengl/context.h"
#include "platform/opengl/texture.h"

namespace d3d9_test {

struct Vertex {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  std::uint32_t specular;
  float u0, v0, u1, v1;
};
inline constexpr d3d9::DWORD kVertexFvf = 0x2C4;  // XYZRHW | DIFFUSE | SPECULAR | TEX2

// A vertex to transform and light: position, normal, diffuse, one coordinate pair.
struct LitVertex {
  float x, y, z;
  float nx, ny, nz;
  std::uint32_t diffuse;
  float u, v;
};
inline constexpr d3d9::DWORD kLitVertexFvf = 0x152;  // XYZ | NORMAL | DIFFUSE | TEX1

// The device's state as plain arrays, with Direct3D 9's defaults.
struct DeviceState {
  DeviceState();
  std::vector<d3d9::DWORD> renderStates;
  std::array<std::array<d3d9::DWORD, d3d9::kTextureStageStateCount>, d3d9::kFixedFunctionStageCount> stages{};
  std::array<opengl::Texture*, d3d9::kFixedFunctionStageCount> textures{};
  d3d9::FixedFunctionKey Key() const;
  d3d9::DWORD fvf = kVertexFvf;
  std::vector<int> enabledLights;  // D3DLIGHT_* kinds
};

class FixedFunctionDrawing : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The target, filled with `pixels` (0xAARRGGBB, rows top first).
  void Target(unsigned width, unsigned height, const std::vector<std::uint32_t>& pixels);
  // A point-sampled, clamped texture of 0xAARRGGBB texels, kept until the end of the test.
  opengl::Texture* Texture(unsigned width, unsigned height, const std::vector<std::uint32_t>& texels);
  // Draws a triangle list with the program of `state`; false (with a
  // failure) when it does not build.
  bool Draw(const DeviceState& state, const std::vector<Vertex>& vertices);
  bool Draw(const DeviceState& state, const std::vector<LitVertex>& vertices);
  std::vector<std::uint32_t> ReadBack();

  d3d9::FixedFunctionVertexConstants vertexConstants_{};
  d3d9::FixedFunctionPixelConstants pixelConstants_{};
  d3d9::FixedFunctionProgramCache* programs() { return programs_.get(); }
  unsigned width_ = 0, height_ = 0;

 private:
  struct Input {
    const char* name;
    GLint size;
    GLenum type;
    GLboolean normalised;
    std::size_t offset;
  };
  bool DrawWith(const DeviceState& state, const void* vertices, std::size_t stride, std::size_t count,
                const std::vector<Input>& inputs);
  std::shared_ptr<opengl::Context> context_;
  std::unique_ptr<d3d9::FixedFunctionProgramCache> programs_;
  std::unique_ptr<opengl::Texture> target_;
  std::vector<std::unique_ptr<opengl::Texture>> textures_;
  GLuint framebuffer_ = 0, vertexArray_ = 0, vertexBuffer_ = 0, blocks_[2] = {0, 0};
};

// A quad over pixels [left, right) x [top, bottom) with Direct3D 9's
// integer centres (corners at -0.5), coordinate set 0 running 0..1 across
// it and set 1 mirrored left to right.
std::vector<Vertex> Quad(float left, float top, float right, float bottom, std::uint32_t diffuse,
                         std::uint32_t specular);

}  // namespace d3d9_test
