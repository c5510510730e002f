#include "replace/backup.h"

#include <system_error>

#include "core/file_rewrite.h"

namespace tralkin {

std::filesystem::path BackupComparisonFile(const std::filesystem::path& comparison_file) {
    const std::filesystem::path backup = BackupNameFor(comparison_file);
    std::error_code ignored;
    std::filesystem::remove(backup, ignored);
    std::filesystem::rename(comparison_file, backup, ignored);
    return backup;
}

void BackupComparisonFile(SharedState& state) {
    state.BackupFileName = BackupComparisonFile(state.ComparisonFileName);
}

}  // namespace tralkin
