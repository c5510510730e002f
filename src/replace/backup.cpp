#include "replace/backup.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "core/file_rewrite.h"
#include "core/message_args.h"
#include "core/message_numbers.h"
#include "text/unicode.h"

namespace tralkin {

std::filesystem::path BackupComparisonFile(const std::filesystem::path& comparison_file) {
    const std::filesystem::path backup = BackupNameFor(comparison_file);
    std::error_code ignored;
    std::filesystem::remove(backup, ignored);
    std::filesystem::rename(comparison_file, backup, ignored);
    return backup;
}

std::filesystem::path OriginalNameFor(const std::filesystem::path& program_file) {
    std::filesystem::path name = program_file;
    name += ".orig";
    return name;
}

Status KeepOriginal(const std::filesystem::path& program_file, bool& made) {
    made = false;
    const std::filesystem::path original = OriginalNameFor(program_file);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(original, ec))) return Status::Ok();
    // The system copies the bytes (no second image of a large program in
    // memory) under a name of this process, then the copy takes its name.
    std::filesystem::path temporary = original;
    temporary += ".tmp-" + std::to_string(::getpid());
    std::filesystem::copy_file(program_file, temporary, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(temporary, original, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Status::Fail(kMsgCannotKeepOriginal, {Quoted(original), FromUtf8(ec.message())});
    }
    made = true;
    return Status::Ok();
}

void BackupComparisonFile(SharedState& state) {
    state.BackupFileName = BackupComparisonFile(state.ComparisonFileName);
}

}  // namespace tralkin
