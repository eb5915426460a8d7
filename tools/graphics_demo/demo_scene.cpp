#include "tools/graphics_demo/demo_scene.h"

#include <cmath>

#include "library/image/rasteriser/RzMemImgBlit.h"
#include "library/image/rasteriser/RzMemImgRotateBlit.h"
#include "library/image/rasteriser/RzMemImgShapes.h"

namespace graphics_demo {

using namespace RuZiv;

namespace {

constexpr int kBlendNone = 0;
constexpr int kBlendAlpha = 1;
constexpr int kBlendAdd = 2;
constexpr int kBlendSubtract = 3;
constexpr int kBlendMultiply = 4;
constexpr double kPi = 3.14159265358979323846;

// A position on a circle, in whole pixels, for the step `step` of `steps`.
int Around(int centre, int radius, int step, int steps, bool sine) {
  const double angle = 2 * kPi * step / steps;
  return centre + static_cast<int>(std::lround(radius * (sine ? std::sin(angle) : std::cos(angle))));
}

}  // namespace

int MakeSprite(MEMIMG* sprite) {
  if (MemImgCreateDefault(sprite, 32, 32, kMemImgKind32) < 0) return -1;
  const win32::RECT whole{0, 0, 32, 32};
  MemImgSetClipRect(&whole);
  MemImgSetBlend(kBlendNone, 0);
  MemImgSetTint(0xFFFFFF);
  MemImgFillRect(sprite, nullptr, 0x203060);
  MemImgDrawCircle(sprite, 16, 16, 13, 0xF0C040, 1, 0, 0);
  MemImgDrawCircle(sprite, 16, 16, 6, 0xC03020, 1, 0, 0);
  const win32::RECT stripe{0, 14, 32, 18};
  MemImgFillRect(sprite, &stripe, 0x40E0F0);
  return 0;
}

void DrawScene(MEMIMG* target, const MEMIMG& sprite, int frame) {
  const win32::RECT whole{0, 0, target->width, target->height};
  MemImgSetClipRect(&whole);
  MemImgSetTint(0xFFFFFF);

  // Boxes sliding left to right, plain, then multiplied over.
  MemImgSetBlend(kBlendNone, 0);
  for (int i = 0; i < 4; ++i) {
    const int x = (frame * (3 + i) + i * 150) % (target->width + 80) - 80;
    const win32::RECT box{x, 40 + i * 100, x + 80, 100 + i * 100};
    MemImgFillRect(target, &box, 0x305080 + 0x201000 * static_cast<std::uint32_t>(i));
  }
  MemImgSetBlend(kBlendMultiply, 255);
  const win32::RECT shade{0, 200, target->width, 260};
  MemImgFillRect(target, &shade, 0x8080C0);

  // A fan of lines turning, added and subtracted.
  for (int i = 0; i < 24; ++i) {
    MemImgSetBlend(i % 2 == 0 ? kBlendAdd : kBlendSubtract, 200);
    MemImgDrawLine(target, 320, 240, Around(320, 220, i * 4 + frame, 96, false), Around(240, 220, i * 4 + frame, 96, true),
                   0x6040A0);
  }

  // Circles breathing: filled additive, outlines plain.
  for (int i = 0; i < 6; ++i) {
    const int radius = 20 + (frame * 2 + i * 9) % 40;
    const int x = 80 + i * 96;
    MemImgSetBlend(kBlendAdd, 160);
    MemImgDrawCircle(target, x, 420, radius, 0x402010, 1, 0, 0);
    MemImgSetBlend(kBlendNone, 0);
    MemImgDrawCircle(target, x, 420, radius, 0xFFFFFF, 0, 0, 0);
  }
  MemImgSetBlend(kBlendAlpha, 128);
  MemImgDrawOval(target, 320, 120, 90 + frame % 30, 40, 0x20FF60, 1, 0, 0);

  // Sprites on a circle, alpha blended, and one turning in the middle.
  MemImgSetBlend(kBlendAlpha, 170);
  for (int i = 0; i < 12; ++i) {
    const int x = Around(320, 160, i * 8 + frame, 96, false) - 16;
    const int y = Around(240, 160, i * 8 + frame, 96, true) - 16;
    MemImgBlit(target, &sprite, x, y, 0, nullptr);
  }
  MemImgSetBlend(kBlendNone, 0);
  MemImgRotateBlit(target, &sprite, 320, 240, static_cast<float>(frame * kPi / 48), 2.0f, 2.0f, 0, 0, 0, nullptr);
  MemImgStretchBlit(target, &sprite, 560, 20, 624, 84, 0, nullptr);
}

}  // namespace graphics_demo
