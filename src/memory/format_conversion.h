// Format conversion between the escaped comparison file (the 093 format) and
// the older plain one (the 092 format), line by line with the escape map in
// force. No line is interpreted, so any text file can be converted; the old
// content stays in name + ".bak".
#pragma once

#include <cstdint>

#include "config/settings.h"
#include "core/command.h"
#include "core/message_numbers.h"

namespace tralkin {

[[nodiscard]] CommandResult ConvertToEscaped(const CommandState& state);
// An escaped line break becomes a real one: that line then splits in two.
[[nodiscard]] CommandResult ConvertToPlain(const CommandState& state);

// The list `转换格式` (convert format): index 0 escapes, any other unescapes.
[[nodiscard]] CommandResult ConvertFormat(const CommandState& state, std::int32_t format);

}  // namespace tralkin
