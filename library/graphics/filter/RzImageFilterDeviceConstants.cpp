/*
 * Works out the numbers that filter passes on the device need, without drawing anything itself:
 * the rectangle a pass reads, the shader file and constants of the Y2UV conversions, and the
 * vertices of the filter quads. Graph and texture sizes are turned into texture coordinates here,
 * because an image may fill only part of its texture. Both quad builders number their corners with
 * bit 0 for right and bit 1 for bottom, and write a position followed by eight coordinate pairs,
 * so the caller's buffer must hold four whole vertices.
 */
#include "library/graphics/filter/RzImageFilterDeviceConstants.h"

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/filter/RzImageFilterKinds.h"

namespace RuZiv {

namespace {

constexpr const char* kY2uvFiles[4] = {"Y2uv2ToRgb.pso", "Y2uv1ToRgb.pso", "Y2uv2ToRgb_RRA.pso",
                                       "Y2uv1ToRgb_RRA.pso"};

bool IsAlphaHalf(int kind) { return kind == kImageFilter_Y2uv2ToRgb_RRA || kind == kImageFilter_Y2uv1ToRgb_RRA; }

// The image's share of its texture across and down; false (nothing
// written) when either size is unknown or empty.
bool ImageShare(ObjectHandle graph, float* u, float* v) {
  // An image 640 wide in a texture 1024 wide gives 0.625. On failure the caller's own starting
  // values stay in place.
  int w = 0;
  int h = 0;
  int tw = 0;
  int th = 0;
  if (Graphics_Graph_QuerySize(graph, &w, &h) < 0 || Graphics_Graph_QueryTextureSize(graph, &tw, &th) < 0 ||
      tw <= 0 || th <= 0) {
    return false;
  }
  *u = static_cast<float>(w) / static_cast<float>(tw);
  *v = static_cast<float>(h) / static_cast<float>(th);
  return true;
}

// A quad corner's position at depth z, rhw 1 and no colour bits.
void SetQuadCorner(float* corner, float x, float y, float z) {
  corner[0] = x;
  corner[1] = y;
  corner[2] = z;
  corner[3] = 1.0f;
  corner[4] = 0.0f;
}

// The taps' offsets in texels; answers how many pairs.
int ResampleOffsets(bool bicubic, float (*offsets)[2]) {
  int pairs = 0;
  if (bicubic) {
    // Rows -1.5 to +1.5 texels, each from the first and second column.
    for (const float column : {-1.5f, -0.5f}) {
      for (const float row : {-1.5f, -0.5f, 0.5f, 1.5f}) {
        offsets[pairs][0] = column;
        offsets[pairs++][1] = row;
      }
    }
  } else {
    for (const float row : {-2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f}) {
      offsets[pairs][0] = -0.5f;
      offsets[pairs++][1] = row;
    }
  }
  return pairs;
}

}  // namespace

// The first pass reads the request's source rectangle; later ones read the previous result, which
// has the same size but sits at destPos. With a source of (10, 20)-(40, 60) and destPos (0, 0),
// pass 1 reads (0, 0)-(30, 40).
void ImageFilter_PassReadRect(const ImageFilterRun* run, int* out) {
  const int* r = run->sourceRect;
  out[0] = run->passIndex > 0 ? run->destPos[0] : r[0];
  out[1] = run->passIndex > 0 ? run->destPos[1] : r[1];
  out[2] = out[0] + (r[2] - r[0]);
  out[3] = out[1] + (r[3] - r[1]);
}

const char* ImageFilter_Y2uvFile(int kind, bool withUvGraph) {
  // The alpha forms are the second pair of the table, and a separate UV graph picks the odd entry
  // of a pair. The file thus follows the graph's presence, not the 1 or 2 in the kind's name.
  return kY2uvFiles[2 * (IsAlphaHalf(kind) ? 1 : 0) + (withUvGraph ? 1 : 0)];
}

bool ImageFilter_Y2uvConstants(const ImageFilterRun* run, ObjectHandle uvGraph, D3D11FilterConstants* out) {
  // Without a UV graph only the alpha forms can go on; for the others nothing is written.
  if (uvGraph < 0 && !IsAlphaHalf(run->kind)) return false;
  float yU = 0;
  float yV = 0;
  ImageShare(run->source, &yU, &yV);
  float uvU = 0;
  float uvV = 0;
  if (uvGraph >= 0 && ImageShare(uvGraph, &uvU, &uvV)) {
    // The first two values scale a coordinate on the Y texture to the same place on the UV
    // texture, whose image may fill a different share. The last two are the coordinates of each
    // image's middle across.
    out->Set(0, uvU / yU, uvV / yV, yU / 2, uvU / 2);
  } else {
    // Also reached when the UV graph's sizes cannot be had.
    out->Set(0, 0, 0, yU / 2, 0);
  }
  const bool lumaChannels = ImageFilter_PlaneKeepsChannels(run->sourceGraph);
  const bool chromaChannels = uvGraph >= 0 && ImageFilter_PlaneKeepsChannels(Graphics_Graph_Lookup(uvGraph));
  out->Set(1, lumaChannels ? 1.0f : 0.0f, chromaChannels ? 1.0f : 0.0f, 0, 0);
  return true;
}

void ImageFilter_ResampleQuad(bool bicubic, int width, int height, int texW, int texH, float cornerShift, float z,
                              float* out) {
  float offsets[8][2];
  const int pairs = ResampleOffsets(bicubic, offsets);
  const float du = 1.0f / static_cast<float>(texW);
  const float dv = 1.0f / static_cast<float>(texH);
  for (int corner = 0; corner < 4; ++corner) {
    float* v = out + corner * kImageFilterQuadVertexFloats;
    const int right = corner & 1;
    const int bottom = corner >> 1;
    // The shift moves only the position; the texture coordinates below are left alone.
    SetQuadCorner(v, static_cast<float>(right * width) + cornerShift, static_cast<float>(bottom * height) + cornerShift,
                  z);
    for (int p = 0; p < 8; ++p) {
      // Each pair is the corner's 0 or 1 plus a tap offset in texels: at the right edge of a
      // texture 256 wide, -1.5 texels gives about 0.9941. Pairs past the last tap are zeroed so
      // that the vertex holds no unset floats.
      v[5 + 2 * p] = p < pairs ? static_cast<float>(right) + offsets[p][0] * du : 0.0f;
      v[6 + 2 * p] = p < pairs ? static_cast<float>(bottom) + offsets[p][1] * dv : 0.0f;
    }
  }
}

// Stretches one row of the texture over the whole fill rectangle: all four corners share v, and
// only the coordinate across varies. Row 9 of a texture 64 high gives 9.5 / 64, about 0.148.
void ImageFilter_GaussEdgeQuad(const int* row, const int* fill, int texW, int texH, float cornerShift, float* out) {
  // The row's texel centre down, whatever the sampling: the bilinear taps
  // across then mix nothing of the rows above or below.
  const float v = (static_cast<float>(row[1]) + 0.5f) / static_cast<float>(texH);
  for (int corner = 0; corner < 4; ++corner) {
    float* p = out + corner * kImageFilterQuadVertexFloats;
    const int right = corner & 1;
    const int bottom = corner >> 1;
    SetQuadCorner(p, static_cast<float>(fill[right != 0 ? 2 : 0]) + cornerShift,
                  static_cast<float>(fill[bottom != 0 ? 3 : 1]) + cornerShift, 0.0f);
    for (int pair = 0; pair < 8; ++pair) {
      p[5 + 2 * pair] = pair == 0 ? static_cast<float>(row[right != 0 ? 2 : 0]) / static_cast<float>(texW) : 0.0f;
      p[6 + 2 * pair] = pair == 0 ? v : 0.0f;
    }
  }
}

}  // namespace RuZiv
