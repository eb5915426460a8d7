// The Direct3D 9 shader-constant cache on a recording device, against a
// register-by-register model of what the device must hold: each register
// shows the value of the highest active area that claims it, switching
// areas sends only what changes, and a register nobody owns keeps what the
// device last got.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kFiles = 6;
constexpr int kAreas = 4;
// Lies below every area index, so comparing an owner with an area number treats a free register as
// having the lowest priority.
constexpr int kNone = -1;
// Both tables are indexed by register file: the number of registers, then the bytes in one
// register. File 2 thus holds 16 * 4 = 64 bytes.
constexpr int kRegisters[kFiles] = {256, 16, 16, 224, 16, 16};
constexpr int kSize[kFiles] = {16, 16, 4, 16, 16, 4};

using Register = std::vector<std::uint8_t>;

// What the cache promises, one register at a time.
class RegisterModel {
 public:
  // Starts with zeroed, unowned registers and mask 0, so the cache and the device must be brought
  // to the same state before they are compared with a fresh model.
  RegisterModel() {
    for (int file = 0; file < kFiles; ++file) {
      const Register zero(static_cast<std::size_t>(kSize[file]), 0);
      device_[file].assign(kRegisters[file], zero);
      image_[file].assign(kRegisters[file], zero);
      owner_[file].assign(kRegisters[file], kNone);
      for (int area = 0; area < kAreas; ++area) {
        value_[file][area].assign(kRegisters[file], zero);
        claimed_[file][area].assign(kRegisters[file], false);
        used_[file][area].assign(kRegisters[file], false);
      }
    }
  }

  void SetShadersInUse(bool on) { shadersInUse_ = on; }

  // Returns the register runs the switch must send, per file.
  std::vector<int> SetUseArea(unsigned mask) {
    // Neighbouring changed registers count as one run even where their new owners differ. If
    // registers 4, 5 and 9 of a file change, it has two runs.
    std::vector<int> runs(kFiles, 0);
    // Owners are not worked out again for a repeated mask, so a register held through an unclaimed
    // set stays with its owner until the mask really changes.
    if (mask == mask_) return runs;
    mask_ = mask;
    for (int file = 0; file < kFiles; ++file) {
      bool inRun = false;
      for (int reg = 0; reg < kRegisters[file]; ++reg) {
        int next = kNone;
        // Areas are tried in ascending order and a later match overwrites an earlier one, which
        // leaves the highest.
        for (int area = 0; area < kAreas; ++area)
          if (Active(area) && claimed_[file][area][reg]) next = area;
        const bool changes = next != kNone && next != owner_[file][reg];
        if (changes) {
          // Writes both copies without asking shadersInUse_, unlike Send: a switch reaches the
          // device even while the flag is off.
          device_[file][reg] = image_[file][reg] = value_[file][next][reg];
          if (!inRun) ++runs[file];
        }
        inRun = changes;
        // Stored even when next is kNone: the register loses its owner, while device_ and image_
        // keep the old value.
        owner_[file][reg] = next;
      }
    }
    return runs;
  }

  // Values are stored for an inactive area too, so that a later switch can bring them out. An
  // unmarked set leaves an earlier claim in place.
  void Set(int file, int area, int start, const std::vector<Register>& values, bool mark) {
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
      const int reg = start + i;
      value_[file][area][reg] = values[i];
      used_[file][area][reg] = true;
      if (mark) claimed_[file][area][reg] = true;
      if (!Active(area)) continue;
      int& owner = owner_[file][reg];
      // The area takes the register unless a higher one holds it. In that case the holder's value
      // is sent again, not the new one.
      if (owner == kNone || owner <= area) owner = area;
      Send(file, reg, value_[file][owner][reg]);
    }
  }

  // Needs two passes: whether anything is sent, and with it the whole range, is known only once
  // each register has looked for a lower owner.
  void Reset(int file, int area, int start, int count) {
    bool movedDown = false;
    for (int reg = start; reg < start + count; ++reg) {
      claimed_[file][area][reg] = false;
      used_[file][area][reg] = false;
      int& owner = owner_[file][reg];
      if (owner != area) continue;
      owner = kNone;
      // Walks down to the nearest lower area that has set the register. Neither its claim nor the
      // active mask counts here, so an inactive area can become the owner.
      for (int lower = area - 1; lower >= 0 && owner == kNone; --lower)
        if (used_[file][lower][reg]) owner = lower;
      movedDown = movedDown || owner != kNone;
    }
    // If no register found a lower owner, nothing is sent. Otherwise unowned registers in the
    // range go out as zeros: when area 1 owns and resets 4 and 5 and area 0 has set only 4,
    // register 4 gets area 0's value and register 5 gets zero.
    if (!movedDown) return;
    for (int reg = start; reg < start + count; ++reg) {
      const int owner = owner_[file][reg];
      Send(file, reg,
           owner == kNone ? Register(static_cast<std::size_t>(kSize[file]), 0) : value_[file][owner][reg]);
    }
  }

  const Register& Device(int file, int reg) const { return device_[file][reg]; }
  const Register& Image(int file, int reg) const { return image_[file][reg]; }
  int Owner(int file, int reg) const { return owner_[file][reg]; }

 private:
  bool Active(int area) const { return ((mask_ >> area) & 1u) != 0; }
  // The image follows each send, the device only while the flag is on. The two can therefore
  // differ, and turning the flag on does not by itself bring the device up to date.
  void Send(int file, int reg, const Register& value) {
    image_[file][reg] = value;
    if (shadersInUse_) device_[file][reg] = value;
  }

  unsigned mask_ = 0;
  bool shadersInUse_ = true;
  std::vector<Register> device_[kFiles];
  std::vector<Register> image_[kFiles];
  std::vector<int> owner_[kFiles];
  std::vector<Register> value_[kFiles][kAreas];
  // Claims decide ownership when areas are switched; used_ decides it when a reset looks for a
  // lower owner. A register can be used without being claimed, but not the reverse, and Reset
  // clears both.
  std::vector<bool> claimed_[kFiles][kAreas];
  std::vector<bool> used_[kFiles][kAreas];
};

class ShaderConstantTest : public GraphicsTest {
 protected:
  // The checks are EXPECT because GoogleTest's fatal assertions cannot be used in a constructor.
  // The flag is saved after the start, so the destructor puts back the value the start left.
  ShaderConstantTest() : cache_(std::make_unique<D3D9ShaderConstantCache>()) {
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    EXPECT_EQ(Graphics_Hardware_Start(), 0);
    EXPECT_EQ(Graphics_D3D9_ShaderConstant_Initialize(cache_.get()), 0);
    savedShadersInUse_ = g_D3D9ProgrammableShadersInUse;
    g_D3D9ProgrammableShadersInUse = 1;
  }
  ~ShaderConstantTest() override { g_D3D9ProgrammableShadersInUse = savedShadersInUse_; }

  // The register as the recording device holds it.
  static Register DeviceRegister(int file, int reg) {
    return RegisterOf(d3d9::RecordOf(g_D3D9Device), file, reg);
  }
  // Takes the record as an argument so that a caller checking many registers can fetch it once. A
  // file with no recorded bytes reads as zeros, matching a fresh model.
  static Register RegisterOf(const d3d9::DeviceRecord& sent, int file, int reg) {
    const std::vector<std::uint8_t>& bytes = sent.constants[file];
    if (bytes.empty()) return Register(static_cast<std::size_t>(kSize[file]), 0);
    // Registers lie back to back: register 5 of file 2 begins at byte 5 * 4 = 20.
    const auto* at = bytes.data() + reg * kSize[file];
    return Register(at, at + kSize[file]);
  }
  Register ImageRegister(int file, int reg) const {
    const std::uint8_t* at = cache_->deviceImage[file].data + reg * kSize[file];
    return Register(at, at + kSize[file]);
  }
  static std::size_t ConstantCalls() { return d3d9::RecordOf(g_D3D9Device).constantCalls.size(); }

  // Packs the registers into one byte block, as the cache takes them. An empty list passes count 0
  // and a pointer that may be null, which the random test expects to succeed.
  int Set(int file, int area, int start, const std::vector<Register>& values, int mark) {
    std::vector<std::uint8_t> bytes;
    for (const Register& value : values) bytes.insert(bytes.end(), value.begin(), value.end());
    return Graphics_D3D9_ShaderConstant_Set(cache_.get(), file, area, start, bytes.data(),
                                            static_cast<int>(values.size()), mark);
  }
  static Register Filled(int file, std::uint8_t byte) {
    return Register(static_cast<std::size_t>(kSize[file]), byte);
  }

  std::unique_ptr<D3D9ShaderConstantCache> cache_;
  int savedShadersInUse_ = 0;
};

// Random sets, resets and area switches over a few registers of every file
// (including each file's last registers), with the shader flag going on and
// off; after every step the device, the device image and the owners equal
// the model's.
TEST_F(ShaderConstantTest, RandomSequencesKeepTheDeviceAtTheHighestActiveOwner) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    // Each seed starts from fresh state, so a failing one can be rerun alone with the same
    // standard library.
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    RegisterModel model;
    ASSERT_EQ(Graphics_D3D9_ShaderConstant_Initialize(cache_.get()), 0);
    // The previous seed may have ended with the flag off, while a fresh model starts with it on.
    g_D3D9ProgrammableShadersInUse = 1;
    // The previous seed's registers are still on the device: start from
    // a device that matches the fresh model.
    for (int file = 0; file < kFiles; ++file) {
      const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(kRegisters[file] * kSize[file]), 0);
      ASSERT_EQ(Graphics_D3D9_ShaderConstant_Upload(kRegisters[file], zeros.data(), cache_.get(), file, 0),
                0);
    }
    for (int step = 0; step < 400; ++step) {
      const int file = pick(0, kFiles - 1);
      const int area = pick(0, kAreas - 1);
      // Two windows of eight registers: the first and the last of the file.
      const int window = pick(0, 1) == 0 ? 0 : kRegisters[file] - 8;
      const int start = window + pick(0, 7);
      // Keeps the range inside the window and allows an empty one. In file 0's last window, which
      // starts at 248, a start of 253 allows 0 to 3 registers, ending at 255 at most.
      const int count = pick(0, window + 8 - start);
      const int action = pick(0, 9);
      const std::size_t callsBefore = ConstantCalls();
      // Of ten equally likely actions, four set, three reset, two switch areas and one changes the
      // flag.
      if (action < 4) {
        // Bytes run from 1 to 255, so a set value cannot be mistaken for the zeros a reset may
        // send.
        std::vector<Register> values;
        for (int i = 0; i < count; ++i)
          values.push_back(Filled(file, static_cast<std::uint8_t>(pick(1, 255))));
        // A quarter of the sets are unmarked, giving values that a switch ignores but a reset can
        // find.
        const int mark = pick(0, 3) == 0 ? 0 : 1;
        ASSERT_EQ(Set(file, area, start, values, mark), 0);
        model.Set(file, area, start, values, mark != 0);
      } else if (action < 7) {
        ASSERT_EQ(Graphics_D3D9_ShaderConstant_Reset(cache_.get(), file, area, start, count), 0);
        model.Reset(file, area, start, count);
      } else if (action < 9) {
        // Covers all 16 combinations of the four areas, including none and the current mask, for
        // which no calls are expected.
        const auto mask = static_cast<unsigned>(pick(0, 15));
        ASSERT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(cache_.get(), mask), 0);
        const std::vector<int> runs = model.SetUseArea(mask);
        // Runs are added up over the files because one call covers registers of a single file.
        std::size_t expectedCalls = 0;
        for (int r : runs) expectedCalls += static_cast<std::size_t>(r);
        ASSERT_EQ(ConstantCalls() - callsBefore, expectedCalls) << "one call per run of changed owners";
      } else {
        const bool on = pick(0, 1) == 1;
        g_D3D9ProgrammableShadersInUse = on ? 1 : 0;
        model.SetShadersInUse(on);
      }
      // One copy of the record serves the whole step. All registers are compared, not just the
      // window, so a write outside the requested range fails too.
      const d3d9::DeviceRecord sent = d3d9::RecordOf(g_D3D9Device);
      for (int f = 0; f < kFiles; ++f) {
        for (int reg = 0; reg < kRegisters[f]; ++reg) {
          ASSERT_EQ(RegisterOf(sent, f, reg), model.Device(f, reg))
              << "step " << step << " file " << f << " reg " << reg;
          ASSERT_EQ(ImageRegister(f, reg), model.Image(f, reg))
              << "step " << step << " file " << f << " reg " << reg;
          const int owner = cache_->owner[f][reg] == kD3D9ConstantNoOwner ? kNone : cache_->owner[f][reg];
          ASSERT_EQ(owner, model.Owner(f, reg)) << "step " << step << " file " << f << " reg " << reg;
        }
      }
    }
  }
}

TEST_F(ShaderConstantTest, AreasMeetAsTheirPrioritySays) {
  const int vf = 0;
  const Register a0 = Filled(vf, 0x10);
  const Register a1 = Filled(vf, 0x21);
  const Register a1Later = Filled(vf, 0x22);

  // Set on an inactive area: nothing reaches the device or the owners.
  // (The start has sent the back end's own base constants already.)
  const std::size_t atStart = ConstantCalls();
  ASSERT_EQ(Set(vf, 1, 4, {a1, a1}, 1), 0);
  EXPECT_EQ(ConstantCalls(), atStart);
  EXPECT_EQ(cache_->owner[vf][4], kD3D9ConstantNoOwner);

  // Area 0 goes first; activating area 1 then sends exactly its registers.
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(cache_.get(), 1), 0);
  ASSERT_EQ(Set(vf, 0, 3, {a0, a0, a0, a0}, 1), 0);
  EXPECT_EQ(DeviceRegister(vf, 4), a0);
  const std::size_t before = ConstantCalls();
  // Mask 3 activates areas 0 and 1. Registers 3 and 6 stay with area 0, so only 4 and 5 change
  // owner: one call with start 4 and count 2.
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(cache_.get(), 3), 0);
  const std::vector<d3d9::ConstantCall> calls = d3d9::RecordOf(g_D3D9Device).constantCalls;
  ASSERT_EQ(calls.size(), before + 1);
  EXPECT_EQ(calls.back().start, 4u);
  EXPECT_EQ(calls.back().count, 2u);
  EXPECT_EQ(DeviceRegister(vf, 4), a1);
  EXPECT_EQ(DeviceRegister(vf, 3), a0);

  // The same mask again sends nothing.
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(cache_.get(), 3), 0);
  EXPECT_EQ(ConstantCalls(), before + 1);

  // Area 0 writing under area 1 keeps area 1's value on the device.
  ASSERT_EQ(Set(vf, 0, 5, {Filled(vf, 0x11)}, 1), 0);
  EXPECT_EQ(DeviceRegister(vf, 5), a1);
  ASSERT_EQ(Set(vf, 1, 5, {a1Later}, 1), 0);
  EXPECT_EQ(DeviceRegister(vf, 5), a1Later);

  // Area 1 gives its registers back: area 0's values return.
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_Reset(cache_.get(), vf, 1, 4, 2), 0);
  EXPECT_EQ(DeviceRegister(vf, 4), a0);
  EXPECT_EQ(DeviceRegister(vf, 5), Filled(vf, 0x11));
  EXPECT_EQ(cache_->owner[vf][4], 0);
}

TEST_F(ShaderConstantTest, UnclaimedValuesAreSkippedBySwitchingButFoundByReset) {
  const int pf = 3;
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(cache_.get(), 1), 0);
  // Area 0 sets register 7 without claiming it: switching areas does not
  // give it the register...
  ASSERT_EQ(Set(pf, 0, 7, {Filled(pf, 0x30)}, 0), 0);
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(cache_.get(), 0), 0);
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(cache_.get(), 3), 0);
  EXPECT_EQ(cache_->owner[pf][7], kD3D9ConstantNoOwner);
  // ...but when area 1 gives the register back, area 0's value is the one
  // the device gets.
  ASSERT_EQ(Set(pf, 1, 7, {Filled(pf, 0x31)}, 1), 0);
  EXPECT_EQ(DeviceRegister(pf, 7), Filled(pf, 0x31));
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_Reset(cache_.get(), pf, 1, 7, 1), 0);
  EXPECT_EQ(cache_->owner[pf][7], 0);
  EXPECT_EQ(DeviceRegister(pf, 7), Filled(pf, 0x30));
}

TEST_F(ShaderConstantTest, ABadRangeOrNoDeviceIsRefusedWithoutHarm) {
  const Register value = Filled(1, 0x40);
  struct Case {
    const char* name;
    // Each row breaks one argument. In "past the last register", 15 is the last valid index of
    // file 1 and 15 + 2 = 17 exceeds its 16 registers.
    int file, area, start, count;
  } const cases[] = {
      {"file 6", 6, 0, 0, 1},          {"negative file", -1, 0, 0, 1},
      {"area 4", 1, 4, 0, 1},          {"past the last register", 1, 0, 15, 2},
      {"negative start", 1, 0, -1, 1}, {"negative count", 1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes(64, 0x40);
    EXPECT_EQ(
        Graphics_D3D9_ShaderConstant_Set(cache_.get(), c.file, c.area, c.start, bytes.data(), c.count, 1),
        -1);
    EXPECT_EQ(Graphics_D3D9_ShaderConstant_Reset(cache_.get(), c.file, c.area, c.start, c.count), -1);
  }
  // Three of the rows aim at file 1, area 0 with marking on, so a partly handled call would show
  // up as a range here.
  EXPECT_EQ(cache_->blocks[1][0].rangeCount, 0);

  ASSERT_EQ(Graphics_Hardware_Terminate(), 0);
  EXPECT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(cache_.get(), 1), -1);
  // A refused switch must not store its mask; otherwise the same mask given again would look like
  // no change.
  EXPECT_EQ(cache_->activeMask, 0u);
  EXPECT_EQ(Graphics_D3D9_ShaderConstant_Upload(1, value.data(), cache_.get(), 1, 0), -1);
  // Without a device the cache still keeps what is set.
  EXPECT_EQ(Set(1, 0, 2, {value}, 1), 0);
  EXPECT_EQ(cache_->blocks[1][0].rangeCount, 1);
}

// The ranges of a block against a plain per-register set, over random
// adds and removes: same registers, and the list sorted, disjoint and
// without touching neighbours.
TEST(ShaderConstantRangesTest, RandomMarksMatchAPerRegisterSet) {
  auto block = std::make_unique<D3D9ConstantBlock>();
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::memset(block.get(), 0, sizeof *block);
    std::vector<bool> claimed(256, false);
    for (int step = 0; step < 500; ++step) {
      const int start = pick(0, 255);
      // Keeps the range within 256 registers: a start of 250 allows at most 6. Zero is allowed and
      // must change nothing.
      const int count = pick(0, std::min(12, 256 - start));
      // Adds are twice as likely as removes, so the block fills up enough for merges and splits to
      // occur.
      const int set = pick(0, 2) == 0 ? 0 : 1;
      ASSERT_EQ(Graphics_D3D9_ShaderConstant_MarkRange(block.get(), set, start, count), 0);
      for (int reg = start; reg < start + count; ++reg) claimed[reg] = set != 0;

      std::vector<bool> listed(256, false);
      for (int i = 0; i < block->rangeCount; ++i) {
        // Ranges are half-open: end is the first register after the range, so start equal to end
        // would be an empty entry.
        const D3D9ConstantRange r = block->ranges[i];
        ASSERT_LT(r.start, r.end);
        if (i > 0) {
          // The comparison is strict because an end equal to the next start means two touching
          // ranges that should have been merged.
          ASSERT_LT(block->ranges[i - 1].end, r.start) << "sorted, apart";
        }
        for (int reg = r.start; reg < r.end; ++reg) listed[reg] = true;
      }
      ASSERT_EQ(listed, claimed) << "step " << step;

      std::uint8_t map[256];
      // The filler shows which entries were written: claimed registers must become 2 and the
      // others must keep 0xEE.
      std::memset(map, 0xEE, sizeof map);
      ASSERT_EQ(Graphics_D3D9_ShaderConstant_FillUseMap(block.get(), map, 2), 0);
      for (int reg = 0; reg < 256; ++reg) ASSERT_EQ(map[reg], claimed[reg] ? 2 : 0xEE) << reg;
    }
  }
}

TEST(ShaderConstantRangesTest, AddingMergesTouchingRangesAndRemovingSplits) {
  auto block = std::make_unique<D3D9ConstantBlock>();
  std::memset(block.get(), 0, sizeof *block);
  // Flattens the list into start, end pairs, read afresh from the block at each call.
  auto ranges = [&] {
    std::vector<int> out;
    for (int i = 0; i < block->rangeCount; ++i) {
      out.push_back(block->ranges[i].start);
      out.push_back(block->ranges[i].end);
    }
    return out;
  };
  Graphics_D3D9_ShaderConstant_MarkRange(block.get(), 1, 10, 5);
  Graphics_D3D9_ShaderConstant_MarkRange(block.get(), 1, 20, 5);
  EXPECT_EQ(ranges(), (std::vector<int>{10, 15, 20, 25}));
  // Covers 15 to 19, so it meets the end of the first range and the start of the second, and all
  // three become one.
  Graphics_D3D9_ShaderConstant_MarkRange(block.get(), 1, 15, 5);  // touches both
  EXPECT_EQ(ranges(), (std::vector<int>{10, 25}));
  // Removes 12 to 14 from the middle, which leaves 10 to 11 and 15 to 24.
  Graphics_D3D9_ShaderConstant_MarkRange(block.get(), 0, 12, 3);  // inside: split
  EXPECT_EQ(ranges(), (std::vector<int>{10, 12, 15, 25}));
  Graphics_D3D9_ShaderConstant_MarkRange(block.get(), 0, 20, 0);  // nothing
  EXPECT_EQ(ranges(), (std::vector<int>{10, 12, 15, 25}));
  Graphics_D3D9_ShaderConstant_MarkRange(block.get(), 0, 0, 256);
  EXPECT_EQ(ranges(), std::vector<int>{});
}

}  // namespace
}  // namespace graphics_test
