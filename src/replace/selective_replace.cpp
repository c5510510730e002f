/*
 * Runs the replace engine over a numbered range of entries: the Replace input check, then
 * ReplaceStrings with bounded options.
 */
#include "replace/selective_replace.h"

#include "core/input_checks.h"

namespace tralkin {

CommandResult SelectiveReplace(const CommandState& state, const ReplaceOptions& options, std::int32_t lower,
                               std::int32_t upper) {
    Message problems = CheckProgramInputs(state.ProgramFileName, state.ComparisonFileName, /*check_comparison=*/true);
    if (!problems.Empty()) return CommandResult::Failed(std::move(problems));
    // A lower bound above the upper one leaves the range empty, so nothing verifies and
    // ReplaceStrings fails without rewriting.
    ReplaceOptions ranged = options;
    ranged.first_entry = lower;
    ranged.last_entry = upper;
    return ReplaceStrings(state, ranged);
}

}  // namespace tralkin
