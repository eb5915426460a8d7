#pragma once
// DirectDraw 7, as far as the layer uses it: the object made through COM
// and its wait for the vertical blank.
//
// The display's vertical blank is not visible through SDL. The stand-in
// puts a blank at every whole refresh period of the platform clock
// (win32/clock.h), at the primary display's refresh rate (60 Hz when the
// display reports none), so a test's fake clock drives it.

#include <cstdint>

#include "platform/win32/modules/com.h"
#include "platform/win32/windows/window_types.h"

namespace ddraw {

using win32::DWORD;
using win32::HRESULT;

inline constexpr win32::CLSID CLSID_DirectDraw7 = {
    0x3C305196, 0x50DB, 0x11D3, {0x9C, 0xFE, 0x00, 0xC0, 0x4F, 0xD9, 0x30, 0xC5}};
inline constexpr win32::IID IID_IDirectDraw7 = {
    0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

inline constexpr DWORD DDSCL_NORMAL = 0x8;
inline constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x1;
inline constexpr HRESULT DDERR_NOTINITIALIZED = win32::MakeHresult(0x800401F0u);
inline constexpr HRESULT DDERR_INVALIDPARAMS = win32::E_INVALIDARG;

class IDirectDraw7 : public win32::IUnknown {
 public:
  // Only the default display (a null GUID) exists.
  virtual HRESULT Initialize(win32::GUID* driver) = 0;
  virtual HRESULT SetCooperativeLevel(win32::HWND window, DWORD flags) = 0;
  // Blocks until the next blank (DDWAITVB_BLOCKBEGIN only).
  virtual HRESULT WaitForVerticalBlank(DWORD flags, void* event) = 0;

 protected:
  ~IDirectDraw7() = default;
};

// Blocks until the next blank; DirectDraw's wait and DXGI's outputs share it.
void WaitForNextVerticalBlank();

// Tests: blanks at `hertz` instead of the display's rate (0: the display's).
void SetVerticalBlankRate(int hertz);

// Holds one swap chain's presents to the display's blanks whatever the
// OpenGL driver's swap does. Each present belongs to a blank: the one it
// was held to, or else the one it came up to a millisecond before or the
// last one it came after. A swap that comes back a refresh period (or its
// intervals' periods) after the previous present's blank, or later, is let
// go as it is, however long it took itself: it waited for the display, a
// little or long, or its frame took that long. Up to a millisecond sooner
// counts as well, since a real display's blanks need not fall on the
// clock's whole periods. One that comes back earlier still (vertical sync
// off in the driver, a compositor that does not block, no window system at
// all) is held until the first blank at least that long after the
// previous present's, as DirectDraw's wait holds the software path's
// frames. So no two presents belong to one blank, and presents never go
// out faster than the display's rate.
class PresentPacer {
 public:
  // Just after the driver's swap, for a present made with `intervals` (1
  // or more) blanks per frame.
  void KeepPace(unsigned intervals);

 private:
  // The blank the previous present belonged to; -1 before the first.
  std::int64_t lastBlank_ = -1;
};

// Makes the object behind CLSID_DirectDraw7, an installed COM class
// (win32/com_classes.cpp); fails while DirectDraw is switched off
// (availability.h).
HRESULT CreateDirectDraw(const win32::IID& iid, void** object);

}  // namespace ddraw
