#pragma once
// The switch of the device to 2D drawing that every 2D draw makes first.

namespace RuZiv {

// Only when drawing on hardware and the 2D transform is not active: ends
// the batch (and a model draw held back for it), marks the 2D transform
// active and sends the 2D projection again. Consecutive 2D draws thus share
// one batch. 0.
int Graphics_Hardware_Begin2D();

}  // namespace RuZiv
