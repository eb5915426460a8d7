#pragma once
// The drawing path a benchmark runs on, chosen in the same process: the
// graphics are ended and started again when a benchmark asks for the other
// path, on a 640 x 480 32-bit back screen of a window of SDL's dummy driver
// (Direct3D 11 and Direct3D 9 draw on the OpenGL device, headless EGL:
// llvmpipe on a machine without a GPU).

namespace draw_paths_bench {

enum class DrawingPath { Software, Direct3D11, Direct3D9 };

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// Starts the graphics on `path` unless they already run on it; false when
// the path could not be had (no OpenGL context for Direct3D 11). Graphs made
// on the other path are gone afterwards.
bool UseDrawingPath(DrawingPath path);

// Waits until everything drawn so far is in the back screen: one pixel is
// read back through the front end, which on either device sends the
// pending batch and waits for the device.
void FinishFrame();

// With DRAW_PATHS_BENCH_FRAMES set to a folder, writes the back screen there
// as NAME.png, so that what a benchmark measures can be looked at.
void SaveFrameWhenAsked(const char* name);

}  // namespace draw_paths_bench
