/*
 * Copies a command's non-empty program and backup names into the shared state; empty names leave
 * the stored ones.
 */
#include "core/command.h"

#include "config/settings.h"

namespace tralkin {

void StoreResult(SharedState& state, const CommandResult& result) {
    if (!result.program_file.empty()) state.ProgramFileName = result.program_file;
    if (!result.backup_file.empty()) state.BackupFileName = result.backup_file;
}

}  // namespace tralkin
