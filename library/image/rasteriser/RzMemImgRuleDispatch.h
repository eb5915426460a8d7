#pragma once
// Runs a walk over the pixels with the rule a call chose: the walk is a
// class with `template <class Rule> static void Run(const Args&)`, and
// MemImg_DispatchRule instantiates it once for every rule of the pipeline,
// so that the chosen loop carries its rule in its type.

#include "library/image/rasteriser/RzMemImgRule.h"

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

template <class Walk, int Kind, MemImgSourceForm Form, class Args>
void WithMode(const MemImgRule& rule, const Args& args) {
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

template <class Walk, int Kind, class Args>
void WithForm(const MemImgRule& rule, const Args& args) {
  switch (rule.form) {
    case MemImgSourceForm::Direct:
      return WithMode<Walk, Kind, MemImgSourceForm::Direct>(rule, args);
    case MemImgSourceForm::Alpha:
      return WithMode<Walk, Kind, MemImgSourceForm::Alpha>(rule, args);
    case MemImgSourceForm::Palette:
      return WithMode<Walk, Kind, MemImgSourceForm::Palette>(rule, args);
  }
}

}  // namespace memimg_dispatch

template <class Walk, class Args>
void MemImg_DispatchRule(const MemImgRule& rule, const Args& args) {
  if (rule.kind == kMemImgKind32) {
    memimg_dispatch::WithForm<Walk, kMemImgKind32>(rule, args);
  } else {
    memimg_dispatch::WithForm<Walk, kMemImgKind16>(rule, args);
  }
}

}  // namespace RuZiv
