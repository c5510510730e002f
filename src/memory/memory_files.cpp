#include "memory/memory_files.h"

#include "core/file_rewrite.h"
#include "text/unicode.h"

namespace tralkin::memory_detail {

bool NextNonEmpty(LineReader& reader, std::u16string& line) {
    while (reader.Next(line))
        if (!line.empty()) return true;
    return false;
}

Message ReasonText(const Status& status) { return Message::Text(FromUtf8(status.error)); }

CommandResult RewriteComparison(const CommandState& state, const Transform& transform, int done_message) {
    const std::filesystem::path& file = state.ComparisonFileName;
    LineReader in;
    if (Status opened = in.Open(file, state.code_page); !opened.ok())
        return CommandResult::Failed(ReasonText(opened));
    LineWriter out(state.code_page, in.Form());
    transform(in, out);
    if (Status written = RewriteWithBackup(file, out.Bytes()); !written.ok())
        return CommandResult::Failed(ReasonText(written));
    CommandResult result = CommandResult::Done(Message::Number(done_message));
    result.backup_file = BackupNameFor(file);
    return result;
}

}  // namespace tralkin::memory_detail
