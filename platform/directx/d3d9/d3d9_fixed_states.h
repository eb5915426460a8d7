#pragma once
// Direct3D 9's values for the fixed-function pipeline: texture-stage
// operations and arguments, the render states that shape a draw without
// shaders, compare functions, fog modes, light kinds, vertex-format bits
// and blend factors. Only values; the device and the program generator
// (d3d9_fixed_function.h) give them meaning.

#include "platform/directx/d3d9/d3d9.h"

namespace d3d9 {


// Texture-stage states (IDirect3DDevice9::SetTextureStageState).
inline constexpr DWORD D3DTSS_COLOROP = 1;
inline constexpr DWORD D3DTSS_COLORARG1 = 2;
inline constexpr DWORD D3DTSS_COLORARG2 = 3;
inline constexpr DWORD D3DTSS_ALPHAOP = 4;
inline constexpr DWORD D3DTSS_ALPHAARG1 = 5;
inline constexpr DWORD D3DTSS_ALPHAARG2 = 6;
inline constexpr DWORD D3DTSS_TEXCOORDINDEX = 11;
inline constexpr DWORD D3DTSS_TEXTURETRANSFORMFLAGS = 24;
inline constexpr DWORD D3DTSS_COLORARG0 = 26;
inline constexpr DWORD D3DTSS_ALPHAARG0 = 27;
inline constexpr DWORD D3DTSS_RESULTARG = 28;
inline constexpr DWORD D3DTSS_CONSTANT = 32;
// One past the highest texture-stage state: the size of a stage's state array.
inline constexpr DWORD kTextureStageStateCount = 33;
inline constexpr DWORD kFixedFunctionStageCount = 8;

// Texture-stage operations (D3DTOP).
inline constexpr DWORD D3DTOP_DISABLE = 1;
inline constexpr DWORD D3DTOP_SELECTARG1 = 2;
inline constexpr DWORD D3DTOP_SELECTARG2 = 3;
inline constexpr DWORD D3DTOP_MODULATE = 4;
inline constexpr DWORD D3DTOP_MODULATE2X = 5;
inline constexpr DWORD D3DTOP_MODULATE4X = 6;
inline constexpr DWORD D3DTOP_ADD = 7;
inline constexpr DWORD D3DTOP_ADDSIGNED = 8;
inline constexpr DWORD D3DTOP_ADDSIGNED2X = 9;
inline constexpr DWORD D3DTOP_SUBTRACT = 10;
inline constexpr DWORD D3DTOP_ADDSMOOTH = 11;
inline constexpr DWORD D3DTOP_BLENDDIFFUSEALPHA = 12;
inline constexpr DWORD D3DTOP_BLENDTEXTUREALPHA = 13;
inline constexpr DWORD D3DTOP_BLENDFACTORALPHA = 14;
inline constexpr DWORD D3DTOP_BLENDTEXTUREALPHAPM = 15;
inline constexpr DWORD D3DTOP_BLENDCURRENTALPHA = 16;
inline constexpr DWORD D3DTOP_PREMODULATE = 17;
inline constexpr DWORD D3DTOP_MODULATEALPHA_ADDCOLOR = 18;
inline constexpr DWORD D3DTOP_MODULATECOLOR_ADDALPHA = 19;
inline constexpr DWORD D3DTOP_MODULATEINVALPHA_ADDCOLOR = 20;
inline constexpr DWORD D3DTOP_MODULATEINVCOLOR_ADDALPHA = 21;
inline constexpr DWORD D3DTOP_BUMPENVMAP = 22;
inline constexpr DWORD D3DTOP_BUMPENVMAPLUMINANCE = 23;
inline constexpr DWORD D3DTOP_DOTPRODUCT3 = 24;
inline constexpr DWORD D3DTOP_MULTIPLYADD = 25;
inline constexpr DWORD D3DTOP_LERP = 26;

// Texture-stage arguments (D3DTA): a register and two modifier bits.
inline constexpr DWORD D3DTA_SELECTMASK = 0x0F;
inline constexpr DWORD D3DTA_DIFFUSE = 0x00;
inline constexpr DWORD D3DTA_CURRENT = 0x01;
inline constexpr DWORD D3DTA_TEXTURE = 0x02;
inline constexpr DWORD D3DTA_TFACTOR = 0x03;
inline constexpr DWORD D3DTA_SPECULAR = 0x04;
inline constexpr DWORD D3DTA_TEMP = 0x05;
inline constexpr DWORD D3DTA_CONSTANT = 0x06;
inline constexpr DWORD D3DTA_COMPLEMENT = 0x10;
inline constexpr DWORD D3DTA_ALPHAREPLICATE = 0x20;

// Texture-coordinate transform flags (D3DTTFF): the count of the
// transformed coordinates used; 0 = untransformed.
inline constexpr DWORD D3DTTFF_DISABLE = 0;
inline constexpr DWORD D3DTTFF_COUNT2 = 2;
inline constexpr DWORD D3DTTFF_PROJECTED = 256;

// Render states of the fixed-function pipeline (those the recording device
// already names are in d3d9.h).
inline constexpr DWORD D3DRS_ZENABLE = 7;
inline constexpr DWORD D3DRS_ZWRITEENABLE = 14;
inline constexpr DWORD D3DRS_ALPHATESTENABLE = 15;
inline constexpr DWORD D3DRS_SRCBLEND = 19;
inline constexpr DWORD D3DRS_DESTBLEND = 20;
inline constexpr DWORD D3DRS_ZFUNC = 23;
inline constexpr DWORD D3DRS_ALPHAREF = 24;
inline constexpr DWORD D3DRS_ALPHAFUNC = 25;
inline constexpr DWORD D3DRS_ALPHABLENDENABLE = 27;
inline constexpr DWORD D3DRS_FOGTABLEMODE = 35;
inline constexpr DWORD D3DRS_FOGDENSITY = 38;
inline constexpr DWORD D3DRS_RANGEFOGENABLE = 48;
inline constexpr DWORD D3DRS_TEXTUREFACTOR = 60;
inline constexpr DWORD D3DRS_AMBIENT = 139;
inline constexpr DWORD D3DRS_COLORVERTEX = 141;
inline constexpr DWORD D3DRS_LOCALVIEWER = 142;
inline constexpr DWORD D3DRS_DIFFUSEMATERIALSOURCE = 145;
inline constexpr DWORD D3DRS_SPECULARMATERIALSOURCE = 146;
inline constexpr DWORD D3DRS_EMISSIVEMATERIALSOURCE = 148;
inline constexpr DWORD D3DRS_BLENDOP = 171;
inline constexpr DWORD D3DRS_SEPARATEALPHABLENDENABLE = 206;
inline constexpr DWORD D3DRS_SRCBLENDALPHA = 207;
inline constexpr DWORD D3DRS_DESTBLENDALPHA = 208;
inline constexpr DWORD D3DRS_BLENDOPALPHA = 209;
// One past the highest render state: the size of a render-state array.
inline constexpr DWORD kRenderStateCount = 210;

// Shade modes (D3DSHADEMODE).
inline constexpr DWORD D3DSHADE_FLAT = 1;
inline constexpr DWORD D3DSHADE_GOURAUD = 2;

// Compare functions (D3DCMPFUNC).
inline constexpr DWORD D3DCMP_NEVER = 1;
inline constexpr DWORD D3DCMP_LESS = 2;
inline constexpr DWORD D3DCMP_EQUAL = 3;
inline constexpr DWORD D3DCMP_LESSEQUAL = 4;
inline constexpr DWORD D3DCMP_GREATER = 5;
inline constexpr DWORD D3DCMP_NOTEQUAL = 6;
inline constexpr DWORD D3DCMP_GREATEREQUAL = 7;
inline constexpr DWORD D3DCMP_ALWAYS = 8;

// Fog modes (D3DFOGMODE).
inline constexpr DWORD D3DFOG_NONE = 0;
inline constexpr DWORD D3DFOG_EXP = 1;
inline constexpr DWORD D3DFOG_EXP2 = 2;
inline constexpr DWORD D3DFOG_LINEAR = 3;

// Light kinds (D3DLIGHTTYPE).
inline constexpr int D3DLIGHT_POINT = 1;
inline constexpr int D3DLIGHT_SPOT = 2;
inline constexpr int D3DLIGHT_DIRECTIONAL = 3;

// Material colour sources (D3DMATERIALCOLORSOURCE).
inline constexpr DWORD D3DMCS_MATERIAL = 0;
inline constexpr DWORD D3DMCS_COLOR1 = 1;
inline constexpr DWORD D3DMCS_COLOR2 = 2;

// Flexible vertex format bits (D3DFVF).
inline constexpr DWORD D3DFVF_XYZ = 0x002;
inline constexpr DWORD D3DFVF_XYZRHW = 0x004;
inline constexpr DWORD D3DFVF_POSITION_MASK = 0x400E;
inline constexpr DWORD D3DFVF_NORMAL = 0x010;
inline constexpr DWORD D3DFVF_PSIZE = 0x020;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;
inline constexpr DWORD D3DFVF_SPECULAR = 0x080;
inline constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
inline constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;

// Blend factors (D3DBLEND) and operations (D3DBLENDOP).
inline constexpr DWORD D3DBLEND_ZERO = 1;
inline constexpr DWORD D3DBLEND_ONE = 2;
inline constexpr DWORD D3DBLEND_SRCCOLOR = 3;
inline constexpr DWORD D3DBLEND_INVSRCCOLOR = 4;
inline constexpr DWORD D3DBLEND_SRCALPHA = 5;
inline constexpr DWORD D3DBLEND_INVSRCALPHA = 6;
inline constexpr DWORD D3DBLEND_DESTALPHA = 7;
inline constexpr DWORD D3DBLEND_INVDESTALPHA = 8;
inline constexpr DWORD D3DBLEND_DESTCOLOR = 9;
inline constexpr DWORD D3DBLEND_INVDESTCOLOR = 10;
inline constexpr DWORD D3DBLEND_SRCALPHASAT = 11;
inline constexpr DWORD D3DBLEND_BLENDFACTOR = 14;
inline constexpr DWORD D3DBLEND_INVBLENDFACTOR = 15;
inline constexpr DWORD D3DBLENDOP_ADD = 1;
inline constexpr DWORD D3DBLENDOP_SUBTRACT = 2;
inline constexpr DWORD D3DBLENDOP_REVSUBTRACT = 3;
inline constexpr DWORD D3DBLENDOP_MIN = 4;
inline constexpr DWORD D3DBLENDOP_MAX = 5;

}  // namespace d3d9
