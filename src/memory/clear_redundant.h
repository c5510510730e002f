// Clear redundant items: rewrite the comparison file (or dictionary file)
// without the entries a clear method names; the old content stays in
// name + ".bak". Reading skips empty lines and pairs the rest.
#pragma once

#include <cstdint>

#include "config/settings.h"
#include "core/command.h"
#include "core/message_numbers.h"

namespace tralkin {

// Method 0: drops entries whose pair key is a line of the predefined list
// (settings.PDef). The list is read before the comparison file is touched; a
// list that cannot be read fails the command and changes nothing.
[[nodiscard]] CommandResult ClearPredefined(const CommandState& state);
// Method 1: keeps every non-empty line, entries back to back.
[[nodiscard]] CommandResult ClearEmptyLines(const CommandState& state);
// Method 2: drops entries whose translation line equals the pair key exactly.
[[nodiscard]] CommandResult ClearIdentical(const CommandState& state);
// Methods 3 and 4 (divisor 4 or 2): drops entries whose position is not a
// multiple of the divisor.
[[nodiscard]] CommandResult ClearUnaligned(const CommandState& state, std::int32_t divisor);

// The list `清除方式` (clear method) by item index; other indexes run nothing.
[[nodiscard]] CommandResult ClearRedundantItems(const CommandState& state, std::int32_t method);

}  // namespace tralkin
