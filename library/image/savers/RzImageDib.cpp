// DIB sections drawn from a bitmap header and its bits, through the GDI
// functions of the layer's Windows function table.

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/image/savers/RzImageBitmap.h"

namespace RuZiv {

namespace {

constexpr int kInfoHeaderBytes = 40;

}  // namespace

// The caller owns the returned section; the device context lives only for this call, so each
// failure after its creation has to delete it.
gdi::HBITMAP CreateDIBGraph(const gdi::BITMAPINFO* header, const void* bits, int /*mirror*/,
                            ColorFormat* /*format*/) {
  WinApi_EnsureBound();
  const gdi::BITMAPINFOHEADER& source = header->bmiHeader;
  const int width = source.biWidth;
  const int height = source.biHeight < 0 ? -source.biHeight : source.biHeight;
  const bool palette8 = source.biBitCount == 8;

  gdi::HDC dc = g_WinApi.CreateCompatibleDC(nullptr);
  if (dc == nullptr) return nullptr;
  // Room for the header, the colour table and 4 spare bytes: 40 + 1024 + 4 = 1068 for 8 bits, 44
  // for 24 bits.
  auto* info = static_cast<gdi::BITMAPINFO*>(
      Memory_AllocZeroed(kInfoHeaderBytes + (source.biBitCount <= 8 ? (4u << source.biBitCount) : 0) + 4,
                         __FILE__, __LINE__));
  if (info == nullptr) {
    Log_AddShiftJis("メモリの確保に失敗しました in CreateDIBGraph \n");
    g_WinApi.DeleteDC(dc);
    return nullptr;
  }
  gdi::BITMAPINFOHEADER& h = info->bmiHeader;
  h.biSize = kInfoHeaderBytes;
  h.biWidth = width;
  // Negative for a top-down section, whichever way the source rows run.
  h.biHeight = -height;
  h.biPlanes = 1;
  h.biBitCount = palette8 ? 8 : 24;
  h.biCompression = palette8 ? source.biCompression : gdi::BI_RGB;
  if (palette8) {
    // The caller's table may list fewer than 256 colours; the rest stay 0.
    const std::uint32_t used = source.biClrUsed == 0 || source.biClrUsed > 256 ? 256 : source.biClrUsed;
    std::memcpy(reinterpret_cast<std::uint8_t*>(info) + kInfoHeaderBytes,
                reinterpret_cast<const std::uint8_t*>(header) + kInfoHeaderBytes, used * 4);
  }
  void* sectionBits = nullptr;
  gdi::HBITMAP section = g_WinApi.CreateDIBSection(dc, info, gdi::DIB_RGB_COLORS, &sectionBits, nullptr, 0);
  // The header is needed only to create the section, so it is freed before the result is tested
  // and later exits need not do it.
  Memory_Free(info);
  if (section == nullptr) {
    Log_AddShiftJis("ＤＩＢの作成に失敗しました3\n");
    g_WinApi.DeleteDC(dc);
    return nullptr;
  }
  // The section is asked for its own description, and one without a bits address counts as a
  // failure.
  gdi::BITMAP described{};
  g_WinApi.GetObjectA(section, sizeof described, &described);
  if (described.bmBits == nullptr) {
    Log_AddShiftJis("ＤＩＢの作成に失敗しました2\n");
    g_WinApi.DeleteObject(section);
    g_WinApi.DeleteDC(dc);
    return nullptr;
  }
  // GDI draws into a bitmap only through a context it is selected in. The previous object goes
  // back before the context is deleted, leaving the section free for the caller.
  gdi::HGDIOBJ previous = g_WinApi.SelectObject(dc, section);
  // The source header goes with the source bits, so GDI converts the depth and turns bottom-up
  // rows over while drawing.
  g_WinApi.SetDIBitsToDevice(dc, 0, 0, static_cast<gdi::DWORD>(width), static_cast<gdi::DWORD>(height), 0, 0, 0,
                             static_cast<gdi::UINT>(height), bits, header, gdi::DIB_RGB_COLORS);
  g_WinApi.SelectObject(dc, previous);
  g_WinApi.DeleteDC(dc);
  return section;
}

}  // namespace RuZiv
