/*
 * Holds the Direct3D 9 blend factors, blend operations and draw flags for 32 blend modes as
 * constant data. A row's position is its mode number, so rows cannot be reordered, and rows 14 and
 * 16 are also named by constants in the header that must move with them. The short constants only
 * shorten the rows, and their values fit the 8-bit fields of D3D9BlendModeRow.
 */
#include "library/graphics/d3d9/program/RzGraphicsD3D9_BlendModeTable.h"

#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {
namespace {

// Rows 0, 6 and 7 use this for their four factors. Blending is off in those rows, so whatever
// factors the device still holds have no effect.
constexpr std::int8_t K = kD3D9BlendKeep;
constexpr std::int8_t ZERO = d3d9::D3DBLEND_ZERO;
constexpr std::int8_t ONE = d3d9::D3DBLEND_ONE;
constexpr std::int8_t SC = d3d9::D3DBLEND_SRCCOLOR;
// Row 31 pairs this with ONE: 0.5 drawn over 0.5 gives 0.5 + 0.5 x (1 - 0.5) = 0.75, which
// brightens without passing 1.
constexpr std::int8_t ISC = d3d9::D3DBLEND_INVSRCCOLOR;
constexpr std::int8_t SA = d3d9::D3DBLEND_SRCALPHA;
constexpr std::int8_t ISA = d3d9::D3DBLEND_INVSRCALPHA;
constexpr std::int8_t IDA = d3d9::D3DBLEND_INVDESTALPHA;
constexpr std::int8_t DC = d3d9::D3DBLEND_DESTCOLOR;
// With ZERO as destination (rows 3 and 9) a white source inverts the target: over 0.25 it gives 1
// x (1 - 0.25) = 0.75.
constexpr std::int8_t IDC = d3d9::D3DBLEND_INVDESTCOLOR;
constexpr std::int8_t ADD = d3d9::D3DBLENDOP_ADD;
// Destination minus source: in row 16 a source of 0.5 with alpha 0.5 over 0.8 leaves 0.8 - 0.25 =
// 0.55.
constexpr std::int8_t RSUB = d3d9::D3DBLENDOP_REVSUBTRACT;

}  // namespace

// source, destination, operation; the same for alpha; stage kind, blending,
// separate alpha, alpha test on blend.
const D3D9BlendModeRow g_D3D9BlendModeTable[kD3D9BlendModeRows] = {
    /*  0 */ {K, K, ADD, K, K, ADD, 0, 0, 0, 1},
    /*  1 */ {SA, ISA, ADD, SA, ISA, ADD, 0, 1, 0, 1},
    /*  2 */ {SA, ONE, ADD, SA, ONE, ADD, 0, 1, 0, 1},
    /*  3 */ {IDC, ZERO, ADD, IDA, ZERO, ADD, 0, 1, 0, 1},
    /*  4 */ {ZERO, SC, ADD, ZERO, SA, ADD, 0, 1, 0, 0},
    /*  5 */ {SA, ONE, ADD, SA, ONE, ADD, 0, 1, 0, 1},
    /*  6 */ {K, K, ADD, K, K, ADD, 0, 0, 0, 1},
    /*  7 */ {K, K, ADD, K, K, ADD, 0, 0, 0, 1},
    /*  8 */ {ZERO, ONE, ADD, ZERO, ONE, ADD, 0, 1, 0, 0},
    /*  9 */ {IDC, ZERO, ADD, IDA, ZERO, ADD, 0, 1, 0, 0},
    /* 10 */ {SA, ISA, ADD, SA, ISA, ADD, 2, 1, 0, 1},
    /* 11 */ {ZERO, SC, ADD, ZERO, SA, ADD, 1, 1, 0, 1},
    /* 12 */ {SA, ISA, ADD, SA, ISA, ADD, 3, 1, 0, 1},
    /* 13 */ {SA, ONE, ADD, SA, ONE, ADD, 3, 1, 0, 1},
    /* 14 */ {ONE, ZERO, ADD, ONE, ZERO, ADD, 0, 1, 0, 0},
    /* 15 */ {ONE, ISA, ADD, ONE, ISA, ADD, 0, 1, 0, 0},
    /* 16 */ {SA, ONE, RSUB, SA, ONE, RSUB, 0, 1, 0, 1},
    /* 17 */ {ONE, ISA, ADD, ONE, ISA, ADD, 4, 1, 0, 1},
    /* 18 */ {ONE, ONE, ADD, ONE, ONE, ADD, 4, 1, 0, 1},
    /* 19 */ {ONE, ONE, RSUB, ONE, ONE, RSUB, 4, 1, 0, 1},
    /* 20 */ {ONE, ISA, ADD, ONE, ISA, ADD, 5, 1, 0, 1},
    /* 21 */ {ONE, ISA, ADD, ONE, ISA, ADD, 6, 1, 0, 1},
    /* 22 */ {ONE, ONE, ADD, ONE, ONE, ADD, 6, 1, 0, 1},
    /* 23 */ {ZERO, ZERO, ADD, ZERO, ZERO, ADD, 0, 1, 0, 0},
    /* 24 */ {ONE, ISA, ADD, ONE, ISA, ADD, 0, 1, 0, 0},
    /* 25 */ {ONE, ONE, ADD, ZERO, ONE, ADD, 0, 1, 0, 0},
    /* 26 */ {DC, ISA, ADD, ZERO, ONE, ADD, 0, 1, 1, 0},
    /* 27 */ {ZERO, ISC, ADD, ZERO, ISA, ADD, 0, 1, 1, 0},
    /* 28 */ {SA, ISA, ADD, ONE, ISA, ADD, 0, 1, 1, 0},
    /* 29 */ {SA, ONE, ADD, ONE, ONE, ADD, 0, 1, 1, 0},
    /* 30 */ {DC, ISA, ADD, ISA, ISA, ADD, 0, 1, 1, 0},
    /* 31 */ {ONE, ISC, ADD, ISC, ISC, ADD, 0, 1, 1, 0},
};

}  // namespace RuZiv
