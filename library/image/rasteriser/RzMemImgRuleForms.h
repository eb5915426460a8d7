#pragma once
// The loops of MemImg_RunRuleOfForm (RzMemImgRuleDispatch.h): one per mode,
// weight and tint of a pixel kind and source form. Included only by a
// walk's rules file, which library/image/CMakeLists.txt compiles once for
// every kind and form with MEMIMG_RULE_KIND (16 or 32) and MEMIMG_RULE_FORM
// (Direct, Alpha or Palette) defined, and which names its walks with
// MEMIMG_RULE_FORM_LOOPS(Walk, Args).

#include "library/image/rasteriser/RzMemImgRuleDispatch.h"

namespace RuZiv {

namespace memimg_dispatch {

template <class Walk, int Kind, MemImgSourceForm Form, int Mode, bool Weight, class Args>
void WithTint(const MemImgRule& rule, const Args& args) {
  if (rule.tint) {
    Walk::template Run<MemImgPixelRule<Kind, Form, Mode, Weight, true>>(args);
  } else {
    Walk::template Run<MemImgPixelRule<Kind, Form, Mode, Weight, false>>(args);
  }
}

template <class Walk, int Kind, MemImgSourceForm Form, int Mode, class Args>
void WithWeight(const MemImgRule& rule, const Args& args) {
  if (rule.weight) {
    WithTint<Walk, Kind, Form, Mode, true>(rule, args);
  } else {
    WithTint<Walk, Kind, Form, Mode, false>(rule, args);
  }
}

}  // namespace memimg_dispatch

template <class Walk, int Kind, MemImgSourceForm Form, class Args>
void MemImg_RunRuleOfForm(const MemImgRule& rule, const Args& args) {
  using memimg_dispatch::WithWeight;
  switch (rule.mode) {
    case 0:
      return WithWeight<Walk, Kind, Form, 0>(rule, args);
    case 1:
      return WithWeight<Walk, Kind, Form, 1>(rule, args);
    case 2:
      return WithWeight<Walk, Kind, Form, 2>(rule, args);
    case 3:
      return WithWeight<Walk, Kind, Form, 3>(rule, args);
    case 4:
      return WithWeight<Walk, Kind, Form, 4>(rule, args);
    case 10:
      return WithWeight<Walk, Kind, Form, 10>(rule, args);
    case 11:
      return WithWeight<Walk, Kind, Form, 11>(rule, args);
    default:
      return;
  }
}

#define MEMIMG_RULE_KIND_OF(bits) kMemImgKind##bits
#define MEMIMG_RULE_KIND_OF_BITS(bits) MEMIMG_RULE_KIND_OF(bits)

// Makes the loops of Walk for this file's pixel kind and source form.
#define MEMIMG_RULE_FORM_LOOPS(Walk, Args)                                                        \
  template void MemImg_RunRuleOfForm<Walk, MEMIMG_RULE_KIND_OF_BITS(MEMIMG_RULE_KIND),            \
                                     MemImgSourceForm::MEMIMG_RULE_FORM, Args>(const MemImgRule&, \
                                                                               const Args&)

}  // namespace RuZiv
