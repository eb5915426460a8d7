// The 23 colours of the input strings and their composition drawing.

#include "library/image/formats/RzColorFormat.h"
#include "library/input/RzInputString.h"

namespace RuZiv {

namespace {

struct ColorDefault {
  int red;
  int green;
  int blue;
};

// Indexed by slot: InputString_ResetColor reads an entry by its position, so moving one changes
// another slot's default. Slot 13, for example, is {255, 0, 0} and slot 21 is {255, 255, 20}.
constexpr ColorDefault kDefaults[kInputStringColorSlots] = {
    {255, 255, 255}, {0, 0, 0},     {255, 255, 255}, {0, 0, 0},     {128, 128, 128}, {255, 255, 255},
    {0, 0, 0},       {0, 0, 0},     {255, 255, 0},   {0, 255, 255}, {255, 255, 255}, {0, 0, 0},
    {0, 0, 0},       {255, 0, 0},   {255, 255, 255}, {0, 0, 0},     {255, 0, 0},     {0, 0, 0},
    {0, 0, 0},       {255, 255, 0}, {0, 0, 0},       {255, 255, 20}, {0, 0, 0},
};

// The slots each parameter of InputString_SetColors sets (-1 ends a list).
constexpr int kSlotsOfParameter[17][2] = {
    {0, 14}, {2, -1},  {8, -1}, {9, -1},  {10, -1}, {13, 16}, {21, -1}, {1, 15}, {17, -1},
    {22, -1}, {19, -1}, {20, -1}, {5, -1}, {3, -1},  {4, -1},  {6, -1},  {7, -1},
};

// Slots whose drawing the setting switches on.
bool HasFlag(int slot) { return slot == 7 || slot == 12 || slot == 18; }

// The test is made on 64 bits, before the value is cut to a 32-bit colour: -1 leaves the slot
// alone, while 4294967295 (0xFFFFFFFF) is stored as a colour.
bool LeftUnchanged(std::int64_t value) { return value == -1; }

// Parameters 12-15 reset their slot when left unchanged.
bool ResetsWhenUnchanged(int parameter) { return parameter >= 12 && parameter <= 15; }

}  // namespace

// Restores the default colour and clears the on flag, so a slot that InputString_SetColors
// switched on is off again. A slot outside 0 to kInputStringColorSlots - 1 gives -1 and changes
// nothing.
int InputString_ResetColor(int slot) {
  if (slot < 0 || slot >= kInputStringColorSlots) return -1;
  const ColorDefault& d = kDefaults[slot];
  g_InputStringShared.colors[slot] = {ColorFormat_ScreenColor(d.red, d.green, d.blue), 0};
  return 0;
}

int InputString_SetColors(std::int64_t c1, std::int64_t c2, std::int64_t c3, std::int64_t c4, std::int64_t c5,
                          std::int64_t c6, std::int64_t c7, std::int64_t c8, std::int64_t c9, std::int64_t c10,
                          std::int64_t c11, std::int64_t c12, std::int64_t c13, std::int64_t c14,
                          std::int64_t c15, std::int64_t c16, std::int64_t c17) {
  const std::int64_t values[17] = {c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, c16, c17};
  for (int parameter = 1; parameter <= 17; ++parameter) {
    const std::int64_t value = values[parameter - 1];
    // One value can set two slots: c1 goes to slots 0 and 14, c6 to 13 and 16, c8 to 1 and 15. An
    // unchanged c13 resets slot 5, while an unchanged c2 leaves slot 2 as it is.
    for (int slot : kSlotsOfParameter[parameter - 1]) {
      if (slot < 0) continue;
      if (!LeftUnchanged(value)) {
        g_InputStringShared.colors[slot].color = static_cast<std::uint32_t>(value);
        if (HasFlag(slot)) g_InputStringShared.colors[slot].on = 1;
      } else if (ResetsWhenUnchanged(parameter)) {
        InputString_ResetColor(slot);
      }
    }
  }
  // The candidate frame follows the composition background unless it is set
  // itself.
  if (!LeftUnchanged(c3) && LeftUnchanged(c11)) g_InputStringShared.colors[19].color = static_cast<std::uint32_t>(c3);
  return 0;
}

}  // namespace RuZiv
