#pragma once
// Soft images and the screen mask, as far as the layer's life cycle calls
// them. For now every call only records itself (RzCallTrace); the soft
// images and masks fill them in. The base-image module's start and end
// are in RzBaseImage.h.

namespace RuZiv {

int SoftImage_Initialize();
int SoftImage_Terminate();
int SoftImage_DeleteAll();
// The screen mask: 1 when it is drawn. Kept; the switch records itself.
int Mask_IsEnabled();
int Mask_SetEnabled(int enabled);

}  // namespace RuZiv
