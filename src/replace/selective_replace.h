// Selective replace: only a numbered range of the comparison file's entries
// goes into the program file, to find the translation that breaks it.
#pragma once

#include <cstdint>
#include <filesystem>

#include "config/settings.h"
#include "core/command.h"
#include "core/status.h"
#include "replace/replace_engine.h"

namespace tralkin {

// Copies entries lower..upper (numbered from 1; an entry is a pair of
// non-empty lines) of `source` to `target`, each as an empty line, the
// position line and the translation line, in their escaped form as read.
// First makes the comparison-file backup of the target (state.BackupFileName).
[[nodiscard]] Status ExtractEntryRange(SharedState& state, const std::filesystem::path& source,
                                       const std::filesystem::path& target, std::int32_t lower, std::int32_t upper);

// After the input check, runs the replace engine over the entries lower..upper through the
// temporary file ComparisonFileName + ".tmp"; the temporary file is removed
// and ComparisonFileName put back however the run ends.
[[nodiscard]] CommandResult SelectiveReplace(SharedState& state, const ReplaceOptions& options, std::int32_t lower,
                                             std::int32_t upper);

}  // namespace tralkin
