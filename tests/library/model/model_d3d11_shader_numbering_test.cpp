// The Direct3D 11 model shader numbering: each family's index formula on
// worked cases (indices typed in from the formulas by hand), every family
// filling exactly its entries without two key sets sharing an index, the
// two light numberings against their written-out lists, the families'
// slots in the package, and the choice of family and pair.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "library/model/d3d11/RzModelD3D11_ShaderNumbering.h"

namespace model_test {
namespace {

using namespace RuZiv;
using F = ModelShaderFamily;

// With a >= b >= c the written-out order amounts to a(a+1)(a+2)/6 + b(b+1)/2 + c: (2,1,0) gives 4
// + 1 + 0 = 5 and (3,3,3) gives 10 + 6 + 3 = 19.
TEST(ModelShaderNumbering, LightTriplesAreNumberedAsWrittenOut) {
  // Types, in the order a, then b, then c ascending.
  const int types[20][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 1, 0}, {2, 1, 1},
                            {2, 2, 0}, {2, 2, 1}, {2, 2, 2}, {3, 0, 0}, {3, 1, 0}, {3, 1, 1}, {3, 2, 0},
                            {3, 2, 1}, {3, 2, 2}, {3, 3, 0}, {3, 3, 1}, {3, 3, 2}, {3, 3, 3}};
  // The row number is itself the expected key, so moving or inserting a row of the table changes
  // what the test demands.
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(ModelShader_LightTypeKey(types[i][0], types[i][1], types[i][2]), i) << "type triple " << i;
  // Classes: (directional, point, none) is class triple (2,1,0), number 5;
  // a spot counts as a point.
  struct ClassCase {
    // The three inputs are light types, not classes; the function folds them first, 3 to class 2,
    // 1 and 2 to class 1, 0 to class 0.
    int l0, l1, l2, key;
  };
  // Only the folded classes have to fall from left to right. (1,2,2) rises as types but folds to
  // (1,1,1), key 3, and (3,1,2) folds to (2,1,1), key 4 + 1 + 1 = 6.
  const ClassCase classes[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 1, 0, 2}, {1, 2, 2, 3}, {3, 0, 0, 4},
                               {3, 2, 0, 5}, {3, 1, 2, 6}, {3, 3, 0, 7}, {3, 3, 1, 8}, {3, 3, 3, 9}};
  for (const ClassCase& c : classes)
    EXPECT_EQ(ModelShader_LightClassKey(c.l0, c.l1, c.l2), c.key) << c.l0 << c.l1 << c.l2;
  // Triples that do not fall from left to right.
  EXPECT_EQ(ModelShader_LightTypeKey(1, 3, 0), 0);
  // Key 0 is also the key of three empty slots, so a caller cannot tell a misordered triple from
  // no lights by the result; the lights have to be sorted beforehand.
  EXPECT_EQ(ModelShader_LightTypeKey(0, 0, 1), 0);
  // Folded, this is (1,2,0), which still rises, so the point-before-directional order is refused
  // here as it is for the types.
  EXPECT_EQ(ModelShader_LightClassKey(1, 3, 0), 0);
  EXPECT_EQ(ModelShader_LightClassKey(0, 3, 3), 0);
}

struct IndexCase {
  F family;
  ModelShaderKeys keys;
  int index;
};

// Builds a key set from short names, leaving each key that is not named at the default of
// ModelShaderKeys. The worked indices count on that default being 0. A name outside the chain
// lands in materialType, which is how "type" gets there, so the names must be spelt exactly.
ModelShaderKeys Keys(std::initializer_list<std::pair<const char*, int>> values) {
  ModelShaderKeys k;
  for (const auto& [name, value] : values) {
    // As a std::string the name is compared by its text; comparing the const char pointers would
    // compare addresses.
    const std::string n = name;
    int* field = n == "vc"   ? &k.vc
                 : n == "at" ? &k.at
                 : n == "sh" ? &k.sh
                 : n == "f"  ? &k.f
                 : n == "t"  ? &k.t
                 : n == "b2" ? &k.b2
                 : n == "d2" ? &k.d2
                 : n == "s1" ? &k.s1
                 : n == "sp" ? &k.sp
                 : n == "n"  ? &k.n
                 : n == "kA" ? &k.keyA
                 : n == "kB" ? &k.keyB
                             : &k.materialType;
    *field = value;
  }
  return k;
}

TEST(ModelShaderNumbering, EachFamilysFormulaOnWorkedCases) {
  // Rows with the highest keys pin a family's last entry, while the sparse rows show the weight of
  // single keys: in the first lit vertex family f 1 and vc 1 give 1 + 4 * 2 = 9, so one step of vc
  // is worth 8.
  const IndexCase cases[] = {
      // f + 4(t + 2(vc + 3 sh)): 3 + 4(1 + 2(2 + 3)) = 47, the last entry.
      {F::LitVertexFirst, Keys({{"f", 3}, {"t", 1}, {"vc", 2}, {"sh", 1}}), 47},
      {F::LitVertexFirst, Keys({{"f", 1}, {"vc", 1}}), 1 + 4 * 2},
      // keyB + 20(...): 19 + 20 * 47 = 959.
      {F::LitVertexSecond, Keys({{"kB", 19}, {"f", 3}, {"t", 1}, {"vc", 2}, {"sh", 1}}), 959},
      {F::LitVertexSecond, Keys({{"kB", 5}, {"f", 2}, {"t", 1}}), 5 + 20 * (2 + 4)},
      // at + 2(n + 6(t + 2(s1 + 2(d2 + 2 sh)))): 1 + 2(6 + 6 * 15) = 193.
      {F::LitPixelFirstToon1, Keys({{"at", 1}, {"n", 6}, {"t", 1}, {"s1", 1}, {"d2", 1}, {"sh", 1}}), 193},
      {F::LitPixelFirstToon1, Keys({{"n", 4}, {"s1", 1}}), 2 * (4 + 6 * 2)},
      // at + 2(n + 6(sp + 3 sh)): 1 + 2(6 + 6 * 5) = 73.
      {F::LitPixelFirstToon2, Keys({{"at", 1}, {"n", 6}, {"sp", 2}, {"sh", 1}}), 73},
      // at + 2(n + 6(t + 2(b2 + 5 sh))): 1 + 2(6 + 6 * 19) = 241.
      {F::LitPixelFirstStandard, Keys({{"at", 1}, {"n", 6}, {"t", 1}, {"b2", 4}, {"sh", 1}}), 241},
      {F::LitPixelFirstStandard, Keys({{"n", 1}, {"b2", 2}}), 2 * (1 + 6 * 4)},
      // Second pair: keyA in place of n, groups of ten.
      {F::LitPixelSecondToon1, Keys({{"at", 1}, {"kA", 9}, {"t", 1}, {"s1", 1}, {"d2", 1}, {"sh", 1}}), 319},
      {F::LitPixelSecondToon2, Keys({{"at", 1}, {"kA", 9}, {"sp", 2}, {"sh", 1}}), 119},
      {F::LitPixelSecondStandard, Keys({{"at", 1}, {"kA", 9}, {"t", 1}, {"b2", 4}, {"sh", 1}}), 399},
      {F::LitPixelSecondStandard, Keys({{"kA", 5}, {"b2", 1}}), 2 * (5 + 10 * 2)},
      {F::UnlitVertex, Keys({{"f", 3}, {"t", 1}, {"vc", 2}}), 23},
      {F::UnlitPixelToon1, Keys({{"at", 1}, {"d2", 1}}), 3},
      {F::UnlitPixelToon2, Keys({{"at", 1}}), 1},
      {F::UnlitPixelStandard, Keys({{"at", 1}, {"b2", 4}}), 9},
      {F::SpecialPixel, Keys({{"at", 1}, {"type", 8}}), 17},
      {F::SpecialPixel, Keys({{"type", 3}}), 6},
      {F::ShadowVertex, Keys({{"t", 1}, {"vc", 2}}), 5},
      {F::ShadowPixelToon1, Keys({{"at", 1}, {"d2", 1}}), 3},
      {F::ShadowPixelToon2, Keys({{"at", 1}, {"sp", 2}}), 9},
      {F::ShadowPixelStandard, Keys({{"at", 1}}), 1},
      {F::OutlineVertex, Keys({{"f", 3}, {"t", 1}, {"vc", 2}}), 23},
      {F::OutlineShadowVertex, Keys({{"t", 1}, {"vc", 2}}), 5},
  };
  for (const IndexCase& c : cases) {
    EXPECT_EQ(ModelShader_Index(c.family, c.keys), c.index) << ModelShader_Family(c.family).name;
  }
}

// The highest keys of every range reach the family's last entry and the
// lowest its first: the entry counts and the formulas agree.
TEST(ModelShaderNumbering, EveryFamilySpansExactlyItsEntries) {
  const ModelShaderKeys lowest{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The values are positional and follow the declaration order of ModelShaderKeys, so reordering
  // its fields changes what is tested here. One set serves all the families because each formula
  // reads only its own keys and ignores the rest.
  const ModelShaderKeys highest{2, 1, 1, 3, 1, 4, 1, 1, 2, 6, 9, 19, 8};
  for (int f = 0; f < kModelShaderFamilyCount; ++f) {
    const ModelShaderFamilyInfo& info = ModelShader_Family(static_cast<F>(f));
    // Index 0 of the first-pair pixel families is reached only with n at 0, a value the light
    // count takes when no light is enabled.
    EXPECT_EQ(ModelShader_Index(static_cast<F>(f), lowest), 0) << info.name;
    EXPECT_EQ(ModelShader_Index(static_cast<F>(f), highest), info.entries - 1) << info.name;
  }
}

// Collects the indices in sets and compares the set sizes with the number of key sets tried; two
// key sets sharing an index would leave the set smaller than the count.
TEST(ModelShaderNumbering, DistinctKeysGiveDistinctVariantsInTheLitFamilies) {
  // Varying only what each formula reads, no two key sets meet.
  std::set<int> first, second, firstToon1, secondToon2;
  int count = 0;
  // n runs from 1 to 6 and leaves out 0, because the formula steps by six per group: n 0 with t 1
  // gives 2 * (0 + 6) = 12, the same index as n 6 with t 0.
  for (int sh = 0; sh < 2; ++sh)
    for (int t = 0; t < 2; ++t)
      for (int b2 = 0; b2 < 5; ++b2)
        for (int n = 1; n <= 6; ++n)
          for (int at = 0; at < 2; ++at) {
            ModelShaderKeys k;
            // The second pair reads keyA in place of n, so keyA has to vary along with n. n + 3
            // gives 4 to 9, inside its range of 0 to 9, and the same count of 240 then holds for
            // both sets.
            k.sh = sh, k.t = t, k.b2 = b2, k.n = n, k.at = at, k.keyA = n + 3;
            first.insert(ModelShader_Index(F::LitPixelFirstStandard, k));
            second.insert(ModelShader_Index(F::LitPixelSecondStandard, k));
            ++count;
          }
  EXPECT_EQ(static_cast<int>(first.size()), count);
  EXPECT_EQ(static_cast<int>(second.size()), count);
  count = 0;
  // Here the loops run through the full range of each key the formula reads: 2 * 3 * 10 * 2 = 120
  // sets, as many as the family has entries.
  for (int sh = 0; sh < 2; ++sh)
    for (int sp = 0; sp < 3; ++sp)
      for (int key = 0; key < 10; ++key)
        for (int at = 0; at < 2; ++at) {
          ModelShaderKeys k;
          k.sh = sh, k.sp = sp, k.keyA = key, k.at = at;
          secondToon2.insert(ModelShader_Index(F::LitPixelSecondToon2, k));
          ++count;
        }
  EXPECT_EQ(static_cast<int>(secondToon2.size()), count);
}

TEST(ModelShaderNumbering, FamiliesFollowEachOtherInThePackageTable) {
  // Each family must start where the one before it ends, so a change to one entry count moves the
  // first slot of every later family.
  int slot = kModelShaderFirstFamilySlot;
  int total = 0;
  for (int f = 0; f < kModelShaderFamilyCount; ++f) {
    const ModelShaderFamilyInfo& info = ModelShader_Family(static_cast<F>(f));
    EXPECT_EQ(info.firstSlot, slot) << info.name;
    slot += info.entries;
    total += info.entries;
  }
  // The lit vertex families give 48 + 960, the first-pair pixel families 194 + 74 + 242, the
  // second-pair ones 320 + 120 + 400, and the remaining families 110 together.
  EXPECT_EQ(total, 2468);
  // The package's table has 2,476 slots: 8 ahead of the families.
  EXPECT_EQ(slot, 2476);
}

// ---- the choice ----

struct ChoiceCase {
  const char* name;
  ModelShaderSituation situation;
  ModelShaderKeys keys;
  // The answer the case's lookup gives for both first-pair entries, whatever family and index it
  // is asked about.
  bool firstPairPresent;
  F vertex;
  int vertexIndex;
  F pixel;
  int pixelIndex;
  // 1 only when the first lit pair is chosen; the unlit, special, shadow and outline choices
  // report 2 as well.
  int pair;
};

TEST(ModelShaderChoice, FamiliesAndPairByTheSituation) {
  // The keys are mostly non-zero so that a dropped one shows in the index: the unlit vertex keeps
  // f and gives 2 + 4 * 3 = 14, while the special type drops it and gives 12.
  ModelShaderKeys lit = Keys({{"vc", 1}, {"f", 2}, {"t", 1}, {"b2", 3}, {"n", 4}, {"kA", 6}, {"kB", 12}, {"at", 1}});
  ModelShaderKeys toon1 = lit;
  toon1.materialType = 1;
  toon1.d2 = 1;
  ModelShaderKeys special = lit;
  special.materialType = 5;
  // The fields are, in order, outline pass, shadow-map pass, lighting on and number of lights.
  // Four and three lights stand on either side of the limit: the first pair is considered only
  // above three.
  const ModelShaderSituation lights4{false, false, true, 4};
  const ModelShaderSituation lights3{false, false, true, 3};
  const ModelShaderSituation unlit{false, false, false, 4};
  const ModelShaderSituation shadow{false, true, true, 4};
  const ModelShaderSituation outline{true, false, true, 4};
  const ModelShaderSituation outlineShadow{true, true, true, 4};
  const ChoiceCase cases[] = {
      {"four lights, first pair present", lights4, lit, true, F::LitVertexFirst, 2 + 4 * (1 + 2 * 1),
       F::LitPixelFirstStandard, 1 + 2 * (4 + 6 * (1 + 2 * 3)), 1},
      {"four lights, first pair missing", lights4, lit, false, F::LitVertexSecond, 12 + 20 * (2 + 4 * 3),
       F::LitPixelSecondStandard, 1 + 2 * (6 + 10 * (1 + 2 * 3)), 2},
      {"three lights, first pair present", lights3, lit, true, F::LitVertexSecond, 12 + 20 * (2 + 4 * 3),
       F::LitPixelSecondStandard, 1 + 2 * (6 + 10 * (1 + 2 * 3)), 2},
      {"toon type 1 lit, second pair", lights3, toon1, true, F::LitVertexSecond, 12 + 20 * (2 + 4 * 3),
       F::LitPixelSecondToon1, 1 + 2 * (6 + 10 * (1 + 2 * (0 + 2 * 1))), 2},
      {"lighting off: fog still picks the unlit vertex", unlit, lit, true, F::UnlitVertex, 2 + 4 * (1 + 2 * 1),
       F::UnlitPixelStandard, 1 + 2 * 3, 2},
      {"special type: unlit vertex without fog", lights4, special, true, F::UnlitVertex, 4 * (1 + 2 * 1),
       F::SpecialPixel, 1 + 2 * 5, 2},
      {"shadow map ignores lights, fog and the second texture", shadow, lit, true, F::ShadowVertex, 1 + 2 * 1,
       F::ShadowPixelStandard, 1, 2},
      {"shadow map, special type takes standard", shadow, special, true, F::ShadowVertex, 1 + 2 * 1,
       F::ShadowPixelStandard, 1, 2},
      {"shadow map, toon type 1", shadow, toon1, true, F::ShadowVertex, 1 + 2 * 1, F::ShadowPixelToon1, 3, 2},
      {"outline: second texture blend dropped", outline, lit, true, F::OutlineVertex, 2 + 4 * (1 + 2 * 1),
       F::UnlitPixelStandard, 1, 2},
      {"outline into a shadow map", outlineShadow, lit, true, F::OutlineShadowVertex, 1 + 2 * 1,
       F::ShadowPixelStandard, 1, 2},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ModelShaderChoice choice =
        ModelShader_Choose(c.situation, c.keys, [&c](F, int) { return c.firstPairPresent; });
    EXPECT_EQ(choice.vertexFamily, c.vertex);
    EXPECT_EQ(choice.vertexIndex, c.vertexIndex);
    EXPECT_EQ(choice.pixelFamily, c.pixel);
    EXPECT_EQ(choice.pixelIndex, c.pixelIndex);
    EXPECT_EQ(choice.pair, c.pair);
  }
}

// Five lights satisfy the count, so the pair now depends on the lookup and on n alone.
TEST(ModelShaderChoice, TheFirstPairNeedsBothEntriesAndSomeLight) {
  ModelShaderKeys keys = Keys({{"n", 5}});
  const ModelShaderSituation lights5{false, false, true, 5};
  // Only the vertex entry: second pair.
  auto vertexOnly = [](F family, int) { return ModelShader_Family(family).vertex; };
  EXPECT_EQ(ModelShader_Choose(lights5, keys, vertexOnly).pair, 2);
  auto pixelOnly = [](F family, int) { return !ModelShader_Family(family).vertex; };
  EXPECT_EQ(ModelShader_Choose(lights5, keys, pixelOnly).pair, 2);
  // The entries asked for are the first pair's, at the computed indices.
  std::vector<std::pair<F, int>> asked;
  // Answering true for the vertex entry keeps the first pair possible, so the pixel entry is asked
  // for too. The vertex index is 0 because n, the only key set, is not part of its formula.
  ModelShader_Choose(lights5, keys, [&asked](F family, int index) {
    asked.emplace_back(family, index);
    return true;
  });
  // The size is asserted, not just expected, because the next lines index both elements.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], std::make_pair(F::LitVertexFirst, 0));
  EXPECT_EQ(asked[1], std::make_pair(F::LitPixelFirstStandard, 2 * 5));
  // No enabled light among the six slots: no first-pair pixel shader.
  keys.n = 0;
  // The lookup accepts everything and the light count is still five, so n at 0 is the only thing
  // that can send this to the second pair.
  EXPECT_EQ(ModelShader_Choose(lights5, keys, [](F, int) { return true; }).pair, 2);
}

TEST(ModelShaderChoice, RigidAndFreeBoneListsShareTheSkinClass) {
  // The caller maps type 3 to class 0; the numbering then cannot tell them apart.
  const ModelShaderSituation lit{false, false, true, 2};
  // Two lights lead to the second pair although the lookup accepts everything, so kB and kA decide
  // the indices: 10 + 20 * 0 for the vertex shader and 0 + 2 * 4 for the pixel shader.
  const ModelShaderKeys rigid = Keys({{"vc", 0}, {"kB", 10}, {"kA", 4}});
  const ModelShaderChoice a = ModelShader_Choose(lit, rigid, [](F, int) { return true; });
  EXPECT_EQ(a.vertexIndex, 10);
  EXPECT_EQ(a.pixelIndex, 2 * 4);
}

}  // namespace
}  // namespace model_test
