#pragma once
// The order both hardware back ends lay out their 3D shader variants by:
// every non-increasing sequence of `Length` light kinds below `kinds`,
// counted in the order nested loops meet them (the first kind outermost).
// Each back end numbers its own variant index from the sequences.

namespace RuZiv {

// Calls `visit(sequence, number)` for each sequence with its number, from 0.
template <int Length, class Visit>
void Graphics_LightSequences_Walk(int kinds, Visit visit) {
  int sequence[Length] = {};
  int number = 0;
  // An odometer over non-increasing sequences: the last kind turns fastest.
  for (;;) {
    visit(static_cast<const int(&)[Length]>(sequence), number);
    ++number;
    int i = Length - 1;
    while (i >= 0 && sequence[i] == (i == 0 ? kinds - 1 : sequence[i - 1])) --i;
    if (i < 0) break;
    ++sequence[i];
    for (int j = i + 1; j < Length; ++j) sequence[j] = 0;
  }
}

}  // namespace RuZiv
