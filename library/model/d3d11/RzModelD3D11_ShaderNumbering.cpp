/*
 * Turns a shader family and a set of variant keys into a position in the package's table. A table
 * built at compile time gives each family a run of consecutive slots, and a mixed-radix formula
 * per family gives the place inside that run. The light keys used in those formulas come from
 * numbering ordered triples. ModelShader_Index does not check the keys, so callers must keep them
 * in the ranges the entry counts assume.
 */
#include "library/model/d3d11/RzModelD3D11_ShaderNumbering.h"

namespace RuZiv {

namespace {

constexpr ModelShaderFamilyInfo Info(const char* name, int entries, bool vertex) {
  return {name, entries, 0, vertex};
}

// Entry counts per family; the slots follow one another in this order.
struct FamilyTable {
  ModelShaderFamilyInfo rows[kModelShaderFamilyCount];
  constexpr FamilyTable()
      : rows{Info("lit vertex, first pair", 48, true),
             Info("lit vertex, second pair", 960, true),
             Info("lit pixel, first pair, toon type 1", 194, false),
             Info("lit pixel, first pair, toon type 2", 74, false),
             Info("lit pixel, first pair, standard", 242, false),
             Info("lit pixel, second pair, toon type 1", 320, false),
             Info("lit pixel, second pair, toon type 2", 120, false),
             Info("lit pixel, second pair, standard", 400, false),
             Info("unlit vertex", 24, true),
             Info("unlit pixel, toon type 1", 4, false),
             Info("unlit pixel, toon type 2", 2, false),
             Info("unlit pixel, standard", 10, false),
             Info("special-type pixel", 18, false),
             Info("shadow-map vertex", 6, true),
             Info("shadow-map pixel, toon type 1", 4, false),
             Info("shadow-map pixel, toon type 2", 10, false),
             Info("shadow-map pixel, standard", 2, false),
             Info("outline vertex", 24, true),
             Info("outline shadow-map vertex", 6, true)} {
    int slot = kModelShaderFirstFamilySlot;
    for (ModelShaderFamilyInfo& row : rows) {
      // A running sum, so changing one count moves every later family: 48 entries from slot 8 put
      // the second family at 56, and its 960 put the third at 1016.
      row.firstSlot = slot;
      slot += row.entries;
    }
  }
};
constexpr FamilyTable kFamilies;

// The position of (a, b, c) among the triples a >= b >= c of 0..top in
// the order a, then b, then c ascending; 0 for any other triple.
int FallingTripleNumber(int a, int b, int c, int top) {
  // Rejected triples share number 0 with (0, 0, 0). With top 2, (1, 0, 0) is 1, (2, 0, 0) is 4 and
  // (2, 1, 0) is 5.
  if (a < b || b < c || c < 0 || a > top) return 0;
  int number = 0;
  for (int i = 0; i <= top; ++i) {
    for (int j = 0; j <= i; ++j) {
      for (int k = 0; k <= j; ++k) {
        if (i == a && j == b && k == c) return number;
        ++number;
      }
    }
  }
  return 0;
}

int LightClass(int type) { return type == 3 ? 2 : (type == 1 || type == 2) ? 1 : 0; }

}  // namespace

const ModelShaderFamilyInfo& ModelShader_Family(ModelShaderFamily family) {
  return kFamilies.rows[static_cast<int>(family)];
}

int ModelShader_LightClassKey(int type0, int type1, int type2) {
  return FallingTripleNumber(LightClass(type0), LightClass(type1), LightClass(type2), 2);
}

int ModelShader_LightTypeKey(int type0, int type1, int type2) {
  // Types 3, 2, 0 give 13 here, while their classes 2, 1, 0 give 5 in the class key.
  return FallingTripleNumber(type0, type1, type2, 3);
}

ModelShaderFamily ModelShader_ByMaterial(int materialType, ModelShaderFamily toon1, ModelShaderFamily toon2,
                                         ModelShaderFamily standard) {
  return materialType == 1 ? toon1 : materialType == 2 ? toon2 : standard;
}

// The first key varies fastest, and each multiplier is the number of values of the key before it.
// These factors must agree with the entry counts in FamilyTable, or indices run into the next
// family's slots.
int ModelShader_Index(ModelShaderFamily family, const ModelShaderKeys& k) {
  using F = ModelShaderFamily;
  switch (family) {
    case F::LitVertexFirst:
      return k.f + 4 * (k.t + 2 * (k.vc + 3 * k.sh));
    case F::LitVertexSecond:
      return k.keyB + 20 * (k.f + 4 * (k.t + 2 * (k.vc + 3 * k.sh)));
    case F::LitPixelFirstToon1:
      // The light count runs from 1 to 6 with a step of 6, so indices 0 and 1 stay unused and the
      // largest is 1 + 2 * (6 + 6 * 15) = 193, hence 194 entries.
      return k.at + 2 * (k.n + 6 * (k.t + 2 * (k.s1 + 2 * (k.d2 + 2 * k.sh))));
    case F::LitPixelFirstToon2:
      return k.at + 2 * (k.n + 6 * (k.sp + 3 * k.sh));
    case F::LitPixelFirstStandard:
      return k.at + 2 * (k.n + 6 * (k.t + 2 * (k.b2 + 5 * k.sh)));
    case F::LitPixelSecondToon1:
      return k.at + 2 * (k.keyA + 10 * (k.t + 2 * (k.s1 + 2 * (k.d2 + 2 * k.sh))));
    case F::LitPixelSecondToon2:
      return k.at + 2 * (k.keyA + 10 * (k.sp + 3 * k.sh));
    case F::LitPixelSecondStandard:
      return k.at + 2 * (k.keyA + 10 * (k.t + 2 * (k.b2 + 5 * k.sh)));
    case F::UnlitVertex:
    case F::OutlineVertex:
      return k.f + 4 * (k.t + 2 * k.vc);
    case F::UnlitPixelToon1:
    case F::ShadowPixelToon1:
      return k.at + 2 * k.d2;
    case F::UnlitPixelToon2:
    case F::ShadowPixelStandard:
      return k.at;
    case F::UnlitPixelStandard:
      return k.at + 2 * k.b2;
    case F::SpecialPixel:
      // The material type is used without an offset: types 3 to 8 reach indices 6 to 17 of the 18
      // entries.
      return k.at + 2 * k.materialType;
    case F::ShadowVertex:
    case F::OutlineShadowVertex:
      return k.t + 2 * k.vc;
    case F::ShadowPixelToon2:
      return k.at + 4 * k.sp;
  }
  return 0;
}

}  // namespace RuZiv
