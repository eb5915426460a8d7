/*
 * Allocates and frees length-prefixed strings, and clears the variants that may own one. The
 * pointer handed out lies inside the malloc block, so it must go back through SysFreeString, not
 * free.
 */
#include "platform/win32/modules/oleaut.h"

#include <cstdlib>
#include <cstring>

namespace win32 {
namespace {

// A BSTR points just past its 4-byte length.
DWORD* HeaderOf(BSTR text) { return reinterpret_cast<DWORD*>(text) - 1; }

}  // namespace

BSTR SysAllocString(const WCHAR* text) {
  if (text == nullptr) return nullptr;
  std::size_t units = 0;
  while (text[units] != 0) ++units;
  // For "ab" this is 4 + 3 * 2 = 10 bytes; the header stores 4, which SysStringLen halves to 2.
  auto* block = static_cast<DWORD*>(std::malloc(sizeof(DWORD) + (units + 1) * sizeof(WCHAR)));
  if (block == nullptr) return nullptr;
  block[0] = static_cast<DWORD>(units * sizeof(WCHAR));
  auto* copy = reinterpret_cast<WCHAR*>(block + 1);
  std::memcpy(copy, text, (units + 1) * sizeof(WCHAR));
  return copy;
}

void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(HeaderOf(text));
}

UINT SysStringLen(BSTR text) { return text != nullptr ? *HeaderOf(text) / sizeof(WCHAR) : 0; }

void VariantInit(VARIANT* variant) {
  if (variant == nullptr) return;
  std::memset(variant, 0, sizeof *variant);
}

HRESULT VariantClear(VARIANT* variant) {
  if (variant == nullptr) return 0;
  if (variant->vt == VT_BSTR) SysFreeString(variant->bstrVal);
  // Zeroing sets vt to VT_EMPTY, so a second clear frees nothing.
  VariantInit(variant);
  return 0;
}

}  // namespace win32
