/*
 * Moves a comparison file to its backup name, and keeps a one-time copy of a program file under
 * name + ".orig" that later runs leave alone.
 */
#include "replace/backup.h"

#include <string>
#include <system_error>

#include "core/file_rewrite.h"
#include "core/message_args.h"
#include "core/message_numbers.h"

namespace tralkin {

std::filesystem::path BackupComparisonFile(const std::filesystem::path& comparison_file) {
    const std::filesystem::path backup = BackupNameFor(comparison_file);
    std::error_code ignored;
    // The old backup is removed before the move. Both errors land in `ignored`, so the backup name
    // is returned even when nothing moved.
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
    // symlink_status also counts a link at the .orig name as present, even one whose target is
    // missing, so nothing is copied over it.
    if (std::filesystem::exists(std::filesystem::symlink_status(original, ec))) return Status::Ok();
    // The system copies the bytes: no second image of a large program in memory.
    if (Status copied = CopyFileAtomic(program_file, original); !copied.ok()) {
        // The copy's own failure message is kept, and a line naming the .orig file that could not
        // be made is added after it.
        copied.message.AddText(u"\n").Add(kMsgCannotKeepOriginal, {Quoted(original)});
        return copied;
    }
    made = true;
    return Status::Ok();
}

void BackupComparisonFile(SharedState& state) {
    state.BackupFileName = BackupComparisonFile(state.ComparisonFileName);
}

}  // namespace tralkin
