#pragma once
// What the untextured shapes share on Direct3D 9: the 2D vertex layouts the
// draws write, the start of a shape draw and its colour, and the collector
// of vertices drawn straight to the device (circles, ovals, the quad) in
// chunks of work buffer 0.

#include <cstdint>

namespace RuZiv {

// Screen-pixel vertices, rhw 1.0; diffuse is 0xAARRGGBB.
struct D3D9Vertex2D {
  float x, y, z, rhw;
  std::uint32_t diffuse;
};
struct D3D9Vertex2DTextured {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  float u, v;
};
// The first coordinate pair addresses the blend-weight texture.
struct D3D9Vertex2DBlendTextured {
  float x, y, z, rhw;
  std::uint32_t diffuse, specular;
  float bu, bv, u, v;
};
static_assert(sizeof(D3D9Vertex2D) == 20 && sizeof(D3D9Vertex2DTextured) == 28 &&
              sizeof(D3D9Vertex2DBlendTextured) == 40);

// The start of every shape: begins the scene, removes the draw texture and
// hands the draw state over for an untextured draw when needed. -1
// without a device.
int Graphics_D3D9_Shape_Begin();
// The shape's vertex colour: each of the screen colour's red, green and
// blue scaled by the draw colour's, with the draw colour's alpha.
std::uint32_t Graphics_D3D9_ShapeColour(std::uint32_t screenColour);

// Untextured vertices of one primitive type collected in work buffer 0 and
// drawn with DrawPrimitiveUP whenever 2000 are held, and at Finish.
class D3D9DirectVertices {
 public:
  // Flushes the batch and a waiting model draw, reserves the buffer, runs
  // the shape start and selects the untextured 2D vertex format. -1
  // without a device or memory.
  int Begin(std::uint32_t screenColour, int primitiveType);
  void Add(float x, float y);
  // Draws what is left. 0.
  int Finish();

  std::uint32_t Colour() const { return colour_; }

 private:
  void Draw();

  D3D9Vertex2D* vertices_ = nullptr;
  int count_ = 0;
  int primitiveType_ = 0;
  float depth_ = 0.0f;
  std::uint32_t colour_ = 0;
};

}  // namespace RuZiv
