#pragma once
// The records, handles and constants of the GDI text, device-context, DIB
// and Uniscribe calls, with the Windows layouts and values.

#include <cstdint>

#include "platform/win32/hresult.h"
#include "platform/win32/types.h"
#include "platform/win32/windows/window_types.h"

namespace gdi {

using win32::BOOL;
using win32::BYTE;
using win32::DWORD;
using win32::HDC;
using win32::HGDIOBJ;
using win32::HRESULT;
using win32::LONG;
using win32::LPARAM;
using win32::POINT;
using win32::UINT;
using win32::WCHAR;
using win32::WORD;

struct HFONT__;
struct HBITMAP__;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using win32::HBRUSH;
using COLORREF = DWORD;

inline constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;
// GetGlyphIndicesW: a character the font lacks gives 0xFFFF.
inline constexpr DWORD GGI_MARK_NONEXISTING_GLYPHS = 0x0001;
inline constexpr int CLR_INVALID = -1;

// ---- Fonts ------------------------------------------------------------------

inline constexpr int LF_FACESIZE = 32;
inline constexpr int LF_FULLFACESIZE = 64;

inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE HANGUL_CHARSET = 129;
inline constexpr BYTE GB2312_CHARSET = 134;
inline constexpr BYTE CHINESEBIG5_CHARSET = 136;

inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;

inline constexpr int FW_NORMAL = 400;

struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTW) == 92);

// tmPitchAndFamily bits.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;  // set for a variable-pitch font, as on Windows
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

struct NEWTEXTMETRICW {
  TEXTMETRICW tm;
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
};

struct FONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
};

struct NEWTEXTMETRICEXW {
  NEWTEXTMETRICW ntmTm;
  FONTSIGNATURE ntmFontSig;
};

struct ENUMLOGFONTEXW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
  WCHAR elfScript[LF_FACESIZE];
};

// The font-type bits an enumeration callback receives.
inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD DEVICE_FONTTYPE = 0x0002;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

// Returns 0 to stop the enumeration.
using FONTENUMPROCW = int (*)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType,
                              LPARAM parameter);

// AddFontResourceExW: the font is seen by this process only.
inline constexpr DWORD FR_PRIVATE = 0x10;

// ---- Glyphs -----------------------------------------------------------------

inline constexpr UINT GGO_METRICS = 0;
inline constexpr UINT GGO_BITMAP = 1;
inline constexpr UINT GGO_GRAY2_BITMAP = 4;
inline constexpr UINT GGO_GRAY4_BITMAP = 5;
inline constexpr UINT GGO_GRAY8_BITMAP = 6;
inline constexpr UINT GGO_GLYPH_INDEX = 0x80;

struct FIXED {
  WORD fract;
  std::int16_t value;
};

struct MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
};

struct GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;
  std::int16_t gmCellIncX;
  std::int16_t gmCellIncY;
};

struct KERNINGPAIR {
  WORD wFirst;
  WORD wSecond;
  int iKernAmount;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

inline constexpr DWORD GCP_GLYPHSHAPE = 0x0010;

struct GCP_RESULTSW {
  DWORD lStructSize;
  WCHAR* lpOutString;
  UINT* lpOrder;
  int* lpDx;
  int* lpCaretPos;
  char* lpClass;
  WCHAR* lpGlyphs;
  UINT nGlyphs;
  int nMaxFit;
};

// ---- Device contexts and bitmaps --------------------------------------------

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

// 40 bytes, laid out as on Windows.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // Negative: rows stored top-down.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  // Run-length data: the number of data bytes.
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // Colour-table entries; 0 means 2^biBitCount.
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// The palette (or, for BI_BITFIELDS, the red, green and blue masks)
// follows the header; callers allocate room for as many entries as the
// bitmap uses.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
         (static_cast<COLORREF>(blue) << 16);
}

// ---- Uniscribe --------------------------------------------------------------

using SCRIPT_CACHE = void*;

inline constexpr HRESULT E_INVALIDARG = win32::MakeHresult(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = win32::MakeHresult(0x8007000Eu);
inline constexpr HRESULT E_PENDING = win32::MakeHresult(0x8000000Au);

struct SCRIPT_CONTROL {
  DWORD bits;
};

struct SCRIPT_STATE {
  WORD bits;
};

struct SCRIPT_ANALYSIS {
  WORD bits;  // eScript (10 bits) and the layout flags
  SCRIPT_STATE s;
};

struct SCRIPT_ITEM {
  int iCharPos;
  SCRIPT_ANALYSIS a;
};

struct SCRIPT_VISATTR {
  WORD bits;  // uJustification (4), fClusterStart (1), fDiacritic, fZeroWidth, fReserved, fShapeReserved
};
inline constexpr WORD kScriptVisAttrClusterStart = 0x10;

}  // namespace gdi
