// Pass 4 for command 121: an operation on plain integer slots gets its
// slots resolved; the commonest shapes become the dispatcher's inline forms.

#include <cstddef>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_codes.h"
#include "game/interpreter/precompile/precompile_passes.h"

namespace {

constexpr std::int32_t kDatabaseCellTarget = 1100000000;
constexpr std::int32_t kOperandIdLimit = 1000000000;
constexpr std::int32_t kFirstVariableId = 1000000;
// Option bits 0-7 (clamps, real numbers, constant flags, indirection) and
// the range bit need the plain command.
constexpr std::int32_t kPlainOnlyOptions = 0xFF | 0x10000;
constexpr std::int32_t kFormThreeOperands = 1;
constexpr std::int32_t kFormTwoOperands = 2;
constexpr std::int32_t kDivision = 4;

bool IsPlainIntegerOperand(std::int32_t id) { return VariableStore::IsIntegerVar(id) && id < kOperandIdLimit; }

// The inline code for the shape, or 121 for the forms its handler runs.
std::int32_t CodeOf(std::int32_t assignment, std::int32_t calculation, std::int32_t a, std::int32_t b) {
  if (assignment < 4 && calculation < 3) return FastVariableOperationCode(assignment, calculation);
  const bool constants = a < kFirstVariableId && b < kFirstVariableId;
  // Division only by a constant that is not 0.
  if (assignment == kDivision && constants && calculation == 0 && a + b != 0) return FastVariableOperationCode(4, 0);
  if (assignment == kDivision && constants && calculation == 1 && a != b) return FastVariableOperationCode(4, 1);
  return CmdVariableOperation;
}

}  // namespace

void PrecompileVariableOperation(EventCommand& command, std::int32_t position) {
  command.cache.clear();
  command.pointers.clear();
  const std::int32_t options = ArgAt(command, 4);
  const std::int32_t a = ArgAt(command, 2);
  const std::int32_t b = ArgAt(command, 3);
  if (ArgAt(command, 1) == kDatabaseCellTarget || (options & kPlainOnlyOptions) != 0 ||
      !IsPlainIntegerOperand(a) || !IsPlainIntegerOperand(b)) {
    return;
  }
  std::vector<CachedPointer> pointers(3);
  if (!ResolveSlot(command, 1, position, pointers[0]) || !ResolveOperand(command, 2, position, pointers[1]) ||
      !ResolveOperand(command, 3, position, pointers[2])) {
    return;
  }
  const std::int32_t assignment = (options >> 8) & 15;
  const std::int32_t calculation = (options >> 12) & 15;
  const bool twoOperands = calculation <= 1 && b == 0;
  command.cache = {twoOperands ? kFormTwoOperands : kFormThreeOperands, assignment, calculation, 0, 0, 0, 0, 0};
  command.pointers = std::move(pointers);
  command.args[0] = CodeOf(assignment, calculation, a, b);
}
