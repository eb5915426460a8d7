#pragma once
// The base-image module and soft images, as far as the layer's life cycle
// calls them. For now every call only records itself (RzCallTrace); the
// image subsystem fills them in.

namespace RuZiv {

int BaseImage_Initialize();
int BaseImage_Terminate();
int SoftImage_Initialize();
int SoftImage_Terminate();
int SoftImage_DeleteAll();
// The screen mask: 1 when it is drawn. Kept; the switch records itself.
int Mask_IsEnabled();
int Mask_SetEnabled(int enabled);

}  // namespace RuZiv
