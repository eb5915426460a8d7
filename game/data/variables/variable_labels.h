#pragma once
// Labels of variable IDs for the views that show event commands: a long
// Japanese description and a short one, in the message language. No game
// behaviour depends on them.

#include <cstdint>
#include <functional>
#include <string>

// Where the labelled ID is used.
struct VariableLabelContext {
  // The ID belongs to a command of a map event, where common-event self
  // variables do not work.
  bool inMapEvent = false;
  // The common event whose command holds the ID, for the names of its own
  // self variables; -1 none.
  std::int32_t commonEvent = -1;
  // The name of self variable `slot` of common event `commonEvent` (empty when
  // it has none); unset, no names are shown.
  std::function<std::string(std::int32_t commonEvent, std::int32_t slot)> commonSelfName;
};

// The long label. Without variable reads every ID is labelled as a constant.
std::string DescribeVariableId(std::int32_t id, bool readsVariables = true,
                               const VariableLabelContext& context = {});

// What the caller of the short label expects the ID to name; an ID of the
// other kind is labelled with the error text of the expectation.
enum VariableLabelExpectation : std::int32_t {
  kLabelExpectsInteger = 0,
  kLabelExpectsString = 1,
  kLabelExpectsEither = 2,  // and every other value
};

std::string DescribeVariableIdShort(std::int32_t id, std::int32_t expectation,
                                    const VariableLabelContext& context = {});
