#pragma once
// oleaut32's strings and variants, as far as the COM stand-ins hand them
// out: a BSTR is a UTF-16 string with its byte length stored in front.

#include "platform/win32/hresult.h"
#include "platform/win32/types.h"

namespace win32 {

using BSTR = WCHAR*;
using VARTYPE = WORD;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_BSTR = 8;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    BSTR bstrVal;
    LONGLONG llVal;
  };
};

// Null for a null text.
BSTR SysAllocString(const WCHAR* text);
void SysFreeString(BSTR text);
// Units, not counting the terminator; 0 for null.
UINT SysStringLen(BSTR text);
void VariantInit(VARIANT* variant);
// Frees a string the variant holds and empties it. S_OK.
HRESULT VariantClear(VARIANT* variant);

}  // namespace win32
