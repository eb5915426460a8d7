#pragma once
// Runs a walk over the pixels with the rule a call chose: the walk is a
// class with `template <class Rule> static void Run(const Args&)`, and
// every rule of the pipeline gets a loop of its own that carries the rule
// in its type.
//
// Those loops are many (2 pixel kinds x 3 source forms x 7 modes x weight x
// tint for every walk), so the loops of one pixel kind and source form are
// made apart from the call: here they are only declared, and the walk's
// rules file (see RzMemImgRuleForms.h) makes them, compiled once for each
// kind and form so that the pieces build side by side.

#include "library/image/rasteriser/RzMemImgRule.h"

namespace RuZiv {

// Runs Walk with the rule `rule` names, for rules of pixel kind Kind and
// source form Form. Made by MEMIMG_RULE_FORM_LOOPS (RzMemImgRuleForms.h).
template <class Walk, int Kind, MemImgSourceForm Form, class Args>
void MemImg_RunRuleOfForm(const MemImgRule& rule, const Args& args);

namespace memimg_dispatch {

template <class Walk, int Kind, class Args>
void WithForm(const MemImgRule& rule, const Args& args) {
  switch (rule.form) {
    case MemImgSourceForm::Direct:
      return MemImg_RunRuleOfForm<Walk, Kind, MemImgSourceForm::Direct>(rule, args);
    case MemImgSourceForm::Alpha:
      return MemImg_RunRuleOfForm<Walk, Kind, MemImgSourceForm::Alpha>(rule, args);
    case MemImgSourceForm::Palette:
      return MemImg_RunRuleOfForm<Walk, Kind, MemImgSourceForm::Palette>(rule, args);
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
