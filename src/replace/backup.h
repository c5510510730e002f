// The comparison file's backup step, shared by the commands that rewrite or
// replace a comparison file (translate new version, clear, format conversion,
// selective replace).
#pragma once

#include <filesystem>

#include "config/settings.h"
#include "core/status.h"

namespace tralkin {

// BackupFileName := ComparisonFileName + ".bak"; that file is deleted and the
// comparison file moved to its name. Every failure (no backup, no comparison
// file, a rename refused) is ignored.
void BackupComparisonFile(SharedState& state);
// The same on a named file; returns the backup name.
std::filesystem::path BackupComparisonFile(const std::filesystem::path& comparison_file);

// name + ".orig": the program file as it was before its first replace.
std::filesystem::path OriginalNameFor(const std::filesystem::path& program_file);
// Before a program file is first rewritten: a copy of it as name + ".orig",
// unless one is there already. The one-step backup rotates with every run;
// this copy is never overwritten or removed, so the original survives any
// number of replaces. Made through a temporary file, so a half copy never
// carries the name. `made` says whether this call made it (a run that
// fails afterwards takes it away again, leaving the folder as it was).
[[nodiscard]] Status KeepOriginal(const std::filesystem::path& program_file, bool& made);

}  // namespace tralkin
