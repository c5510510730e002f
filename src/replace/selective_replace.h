// Selective replace: only a numbered range of the comparison file's entries
// goes into the program file, to find the translation that breaks it.
#pragma once

#include <cstdint>

#include "config/settings.h"
#include "core/command.h"
#include "replace/replace_engine.h"

namespace tralkin {

// After the input check, runs the replace engine over the entries
// lower..upper only (numbered from 1 as the reader pairs them); the
// comparison file is read, never written or renamed.
[[nodiscard]] CommandResult SelectiveReplace(const CommandState& state, const ReplaceOptions& options,
                                             std::int32_t lower, std::int32_t upper);

}  // namespace tralkin
