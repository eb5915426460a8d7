// The blend modes as render-target blends.

#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"

namespace RuZiv {

namespace {

using namespace d3d11;

constexpr int kOne = D3D11_BLEND_ONE;
constexpr int kZero = D3D11_BLEND_ZERO;
constexpr int kSrcA = D3D11_BLEND_SRC_ALPHA;
constexpr int kInvSrcA = D3D11_BLEND_INV_SRC_ALPHA;
constexpr int kSrcC = D3D11_BLEND_SRC_COLOR;
constexpr int kInvSrcC = D3D11_BLEND_INV_SRC_COLOR;
constexpr int kDestC = D3D11_BLEND_DEST_COLOR;
constexpr int kInvDestC = D3D11_BLEND_INV_DEST_COLOR;
// Stands in for kInvDestC in the alpha half of rows 3 and 9, because Direct3D 11 takes no colour
// factors for the alpha channel.
constexpr int kInvDestA = D3D11_BLEND_INV_DEST_ALPHA;
constexpr int kAdd = D3D11_BLEND_OP_ADD;
// Computes destination minus source. In row 16 a source of 0.5 with alpha 0.4 over a destination
// of 0.8 gives 0.8 - 0.5 * 0.4 = 0.6.
constexpr int kRevSub = D3D11_BLEND_OP_REV_SUBTRACT;
constexpr UINT8 kAll = D3D11_COLOR_WRITE_ENABLE_ALL;

// Being constexpr, it lets the table be filled with constants, so the rows are ready before any
// start-up code runs.
constexpr D3D11BlendModeRow Row(int kind, BOOL on, int src, int dest, int op, int srcAlpha, int destAlpha,
                                int opAlpha, int autoAlphaTest) {
  // The inner braces follow the member order of the Direct3D blend description; the write mask is
  // the same for every row.
  return {kind, {on, src, dest, op, srcAlpha, destAlpha, opAlpha, kAll}, autoAlphaTest};
}

}  // namespace

// The row index is the blend mode, so rows must not be moved. Rows 0, 6 and 7 turn blending off
// and the source replaces the destination. Mode 1 scales the source by its alpha, while mode 15
// adds it unscaled, which suits colours already multiplied by alpha. Mode 28 blends colour like
// mode 1 but accumulates alpha: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where mode 1 gives 0.5.
// Modes 25 and 26 leave the destination alpha as it was.
const D3D11BlendModeRow g_D3D11BlendModeTable[kD3D11BlendModeCount] = {
    Row(0, 0, kOne, kZero, kAdd, kOne, kZero, kAdd, 1),              // 0
    Row(0, 1, kSrcA, kInvSrcA, kAdd, kSrcA, kInvSrcA, kAdd, 1),      // 1
    Row(0, 1, kSrcA, kOne, kAdd, kSrcA, kOne, kAdd, 1),              // 2
    Row(0, 1, kInvDestC, kZero, kAdd, kInvDestA, kZero, kAdd, 1),    // 3
    Row(0, 1, kZero, kSrcC, kAdd, kZero, kSrcA, kAdd, 0),            // 4
    Row(0, 1, kSrcA, kOne, kAdd, kSrcA, kOne, kAdd, 1),              // 5
    Row(0, 0, kOne, kZero, kAdd, kOne, kZero, kAdd, 1),              // 6
    Row(0, 0, kOne, kZero, kAdd, kOne, kZero, kAdd, 1),              // 7
    Row(0, 1, kZero, kOne, kAdd, kZero, kOne, kAdd, 0),              // 8
    Row(0, 1, kInvDestC, kZero, kAdd, kInvDestA, kZero, kAdd, 0),    // 9
    Row(2, 1, kSrcA, kInvSrcA, kAdd, kSrcA, kInvSrcA, kAdd, 1),      // 10
    Row(1, 1, kZero, kSrcC, kAdd, kZero, kSrcA, kAdd, 1),            // 11
    Row(3, 1, kSrcA, kInvSrcA, kAdd, kSrcA, kInvSrcA, kAdd, 1),      // 12
    Row(3, 1, kSrcA, kOne, kAdd, kSrcA, kOne, kAdd, 1),              // 13
    Row(0, 1, kOne, kZero, kAdd, kOne, kZero, kAdd, 0),              // 14
    Row(0, 1, kOne, kInvSrcA, kAdd, kOne, kInvSrcA, kAdd, 0),        // 15
    Row(0, 1, kSrcA, kOne, kRevSub, kSrcA, kOne, kRevSub, 1),        // 16
    Row(4, 1, kOne, kInvSrcA, kAdd, kOne, kInvSrcA, kAdd, 1),        // 17
    Row(4, 1, kOne, kOne, kAdd, kOne, kOne, kAdd, 1),                // 18
    Row(4, 1, kOne, kOne, kRevSub, kOne, kOne, kRevSub, 1),          // 19
    Row(5, 1, kOne, kInvSrcA, kAdd, kOne, kInvSrcA, kAdd, 1),        // 20
    Row(6, 1, kOne, kInvSrcA, kAdd, kOne, kInvSrcA, kAdd, 1),        // 21
    Row(6, 1, kOne, kOne, kAdd, kOne, kOne, kAdd, 1),                // 22
    Row(0, 1, kZero, kZero, kAdd, kZero, kZero, kAdd, 0),            // 23
    Row(0, 1, kOne, kInvSrcA, kAdd, kOne, kInvSrcA, kAdd, 0),        // 24
    Row(0, 1, kOne, kOne, kAdd, kZero, kOne, kAdd, 0),               // 25
    Row(0, 1, kDestC, kInvSrcA, kAdd, kZero, kOne, kAdd, 0),         // 26
    Row(0, 1, kZero, kInvSrcC, kAdd, kZero, kInvSrcA, kAdd, 0),      // 27
    Row(0, 1, kSrcA, kInvSrcA, kAdd, kOne, kInvSrcA, kAdd, 0),       // 28
    Row(0, 1, kSrcA, kOne, kAdd, kOne, kOne, kAdd, 0),               // 29
    Row(0, 1, kDestC, kInvSrcA, kAdd, kInvSrcA, kInvSrcA, kAdd, 0),  // 30
    Row(0, 1, kOne, kInvSrcC, kAdd, kInvSrcC, kInvSrcC, kAdd, 0),    // 31
};

}  // namespace RuZiv
