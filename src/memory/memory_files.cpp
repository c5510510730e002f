/*
 * Helpers for the translation memory commands: a reader step that skips empty lines, and a
 * comparison-file rewrite. The rewrite holds a file lock, reads the file, lets the caller's
 * transform fill a writer in the same text form, and hands the bytes to the rewrite that keeps a
 * backup.
 */
#include "memory/memory_files.h"

#include "core/file_rewrite.h"

namespace tralkin::memory_detail {

bool NextNonEmpty(LineReader& reader, std::u16string& line) {
    // Empty lines are read and dropped in a loop, so any run of blank lines costs one call.
    while (reader.Next(line))
        if (!line.empty()) return true;
    return false;
}

CommandResult RewriteComparison(const CommandState& state, const Transform& transform, int done_message) {
    const std::filesystem::path& file = state.ComparisonFileName;
    FileLock lock;
    // The lock is acquired before the file is opened and is held until the function returns,
    // through the read, the transform and the rewrite.
    if (Status held = lock.Acquire(file); !held.ok()) return CommandResult::Failed(held.message);
    LineReader in;
    if (Status opened = in.Open(file, state.code_page); !opened.ok())
        return CommandResult::Failed(opened.message);
    // The writer takes the reader's form, so a byte-order mark read in is written back out.
    LineWriter out(state.code_page, in.Form());
    transform(in, out);
    if (Status written = RewriteWithBackup(file, out.Bytes()); !written.ok())
        return CommandResult::Failed(written.message);
    CommandResult result = CommandResult::Done(Message::Number(done_message));
    result.backup_file = BackupNameFor(file);
    return result;
}

}  // namespace tralkin::memory_detail
