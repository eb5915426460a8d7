/*
 * Turns a bitmap header and its bits into an R8G8B8 image by letting GDI do the decoding. The
 * picture is drawn into a temporary 24-bit section, whose rows are then copied into a buffer the
 * image owns. The function table is bound and checked first, since the canvas calls through it
 * without further tests. The image is written only after the last step that can fail, so a failed
 * call leaves it as it was.
 */
#include "library/image/savers/RzImageDibCanvas.h"

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/image/loading/RzImageDecoder_Internal.h"

namespace RuZiv {

namespace {

constexpr char kDibFailed[] = "ＤＩＢの作成に失敗しました3\n";
constexpr char kNoPixelMemory[] =
    "２４ビットカラー化したグラフィックを格納するメモリ領域の確保に失敗しました\n";

bool GdiBound() {
  WinApi_EnsureBound();
  return g_WinApi.CreateCompatibleDC != nullptr && g_WinApi.DeleteDC != nullptr &&
         g_WinApi.CreateDIBSection != nullptr && g_WinApi.SelectObject != nullptr &&
         g_WinApi.DeleteObject != nullptr && g_WinApi.SetDIBitsToDevice != nullptr;
}

// The memory context with a 24-bit top-down section selected, released in
// reverse order.
class DibCanvas {
 public:
  // A failed step leaves the later handles null instead of reporting an error, so ok() must be
  // asked before drawing.
  DibCanvas(int width, int height) {
    dc_ = g_WinApi.CreateCompatibleDC(nullptr);
    gdi::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = gdi::BI_RGB;
    if (dc_ != nullptr)
      section_ = g_WinApi.CreateDIBSection(dc_, &info, gdi::DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (section_ != nullptr) previous_ = g_WinApi.SelectObject(dc_, section_);
  }
  // A bitmap should not be deleted while selected, so the previous object is put back first. Null
  // handles are skipped, which lets a half-built canvas be released too.
  ~DibCanvas() {
    if (section_ != nullptr) {
      g_WinApi.SelectObject(dc_, previous_);
      g_WinApi.DeleteObject(section_);
    }
    if (dc_ != nullptr) g_WinApi.DeleteDC(dc_);
  }
  // A copy would release the same handles twice.
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  bool ok() const { return section_ != nullptr && bits_ != nullptr; }
  gdi::HDC dc() const { return dc_; }
  const std::uint8_t* bits() const { return static_cast<const std::uint8_t*>(bits_); }

 private:
  gdi::HDC dc_ = nullptr;
  gdi::HBITMAP section_ = nullptr;
  gdi::HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

}  // namespace

int Dib_DrawToRgb8(const gdi::BITMAPINFO* info, const void* bits, int width, int height, BaseImage* image) {
  if (!GdiBound()) {
    Log_AddShiftJis(kDibFailed);
    return kDibDrawFailed;
  }
  DibCanvas canvas(width, height);
  if (!canvas.ok()) {
    Log_AddShiftJis(kDibFailed);
    return kDibDrawFailed;
  }
  const int drawnLines = g_WinApi.SetDIBitsToDevice(
      canvas.dc(), 0, 0, static_cast<gdi::DWORD>(width), static_cast<gdi::DWORD>(height), 0, 0, 0,
      static_cast<gdi::UINT>(height), bits, info, gdi::DIB_RGB_COLORS);
  // GDI returns the number of lines it set; 0 gets a result of its own, apart from the failures to
  // set up or allocate.
  if (drawnLines == 0) return kDibDrewNothing;

  // This equals the section's row size, also padded to four bytes (5 pixels: 15 bytes, padded to
  // 16), so a single copy moves all rows.
  const std::int64_t pitch = (std::int64_t{width} * 3 + 3) / 4 * 4;
  ImageBuffer pixels;
  if (!pixels.Allocate(pitch * height, false, __FILE__, __LINE__)) {
    Log_AddShiftJis(kNoPixelMemory);
    return kDibDrawFailed;
  }
  std::memcpy(pixels.get(), canvas.bits(), static_cast<std::size_t>(pitch * height));
  ColorFormat_InitRGB8(&image->format);
  image->width = width;
  image->height = height;
  image->pitch = static_cast<std::int32_t>(pitch);
  image->pixels = pixels.Release();
  return 0;
}

}  // namespace RuZiv
