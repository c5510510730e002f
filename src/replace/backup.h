// The comparison file's backup step, shared by the commands that rewrite or
// replace a comparison file (translate new version, clear, format conversion,
// selective replace).
#pragma once

#include <filesystem>

#include "config/settings.h"

namespace tralkin {

// BackupFileName := ComparisonFileName + ".bak"; that file is deleted and the
// comparison file moved to its name. Every failure (no backup, no comparison
// file, a rename refused) is ignored.
void BackupComparisonFile(SharedState& state);
// The same on a named file; returns the backup name.
std::filesystem::path BackupComparisonFile(const std::filesystem::path& comparison_file);

}  // namespace tralkin
