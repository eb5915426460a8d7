#pragma once
// Reading the draw target back and saving the screen: a rectangle of the
// current draw target (or of a graph) described as a base image over the
// target's own memory, locked until Graphics_DrawTarget_Unlock; the screen
// save writes such a rectangle to a BMP, JPEG, PNG or DDS file. Beside
// them, the choice of the graph whose depth buffer later draws use.

#include "library/core/handles/RzHandle.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

struct GraphHandleData;

// What the hardware back end locks (Graphics_Hardware_LockTarget).
struct TargetLockRequest {
  win32::RECT rect;
  BaseImage* image;
  ObjectHandle target;
  // Null when the target is no graph.
  GraphHandleData* graph;
  int surfaceIndex;
  int mipLevel;
  int flags[2];
};

// Screen-save file types.
inline constexpr int kScreenSaveBmp = 0;
inline constexpr int kScreenSaveJpeg = 1;
inline constexpr int kScreenSavePng = 2;
inline constexpr int kScreenSaveDds = 3;

inline constexpr ObjectHandle kDefaultDepthGraph = -2;

// `target` -1 is the current draw target with its surface and mip level;
// otherwise a surface or mip level of -1 means 0. For a graph on the
// device `flag2` names the piece read (a graph is held in pieces, one
// texture each: Graph_DrawTiles); the rectangle, in the graph's own
// pixels, must lie within that piece. 0, or -1 for a rectangle outside the
// target (or empty) or its piece, a piece the graph lacks or a failed
// hardware lock.
int Graphics_DrawTarget_LockRead(const win32::RECT* rect, BaseImage* image, ObjectHandle target, int surfaceIndex,
                                 int mipLevel, int flag1, int flag2);

// Writes the rectangle of the current draw target as `type`; another type
// writes nothing. 0, or -1 for a rectangle outside the target, a failed
// read-back or a writer that failed (the target is unlocked in every case).
int Graphics_Screen_SaveRect(int left, int top, int right, int bottom, const char16_t* fileName, int type,
                             int jpegQuality, int jpegSampling, int pngLevel);
// The same with a file name of the narrow code page; -1 when the converted
// name cannot be had.
int Graphics_Screen_SaveRectCore(int left, int top, int right, int bottom, const char* fileName, int type,
                                 int jpegQuality, int jpegSampling, int pngLevel);
// A JPEG screen shot.
int Graphics_Screen_SaveToFile(int left, int top, int right, int bottom, const char* fileName, int jpegQuality,
                               int jpegSampling);

// -2 selects the default depth buffer. 0, or -1 before the graphics start
// or for a graph the back end refuses (the previous choice stays).
int Graphics_DrawTarget_SetDepthGraph(ObjectHandle graph);
ObjectHandle Graphics_DrawTarget_GetDepthGraph();

}  // namespace RuZiv
