#include "replace/selective_replace.h"

#include <string>
#include <string_view>
#include <system_error>

#include "core/file_rewrite.h"
#include "core/input_checks.h"
#include "replace/backup.h"
#include "text/unicode.h"

namespace tralkin {

namespace {

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += std::string(suffix);
    return out;
}

// Splits at CR LF, LF or a lone CR, as the line reader does; the bytes of
// each line are copied unchanged, so nothing passes through the code page.
template <typename F>
void ForEachLine(std::string_view bytes, F&& on_line) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            on_line(bytes.substr(start));
            return;
        }
        on_line(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
}

}  // namespace

Status ExtractEntryRange(SharedState& state, const std::filesystem::path& source, const std::filesystem::path& target,
                         std::int32_t lower, std::int32_t upper) {
    // The comparison-file backup step, on the target (the temporary name the
    // command put into ComparisonFileName): a leftover of an interrupted run
    // is moved aside, not mixed in.
    state.BackupFileName = BackupComparisonFile(target);

    std::string bytes;
    if (Status read = ReadWholeFile(source, bytes); !read.ok()) return read;
    std::string_view view = bytes;
    std::string out;
    // A UTF-8 file keeps its mark, so the engine reads the copy as UTF-8 too.
    if (HasUtf8Bom(view)) {
        out.append(kUtf8Bom);
        view.remove_prefix(kUtf8Bom.size());
    }
    std::int64_t number = 0;
    bool expect_position = true;
    std::string_view position_line;
    ForEachLine(view, [&](std::string_view line) {
        if (line.empty()) return;
        if (expect_position) {
            position_line = line;
            expect_position = false;
            return;
        }
        expect_position = true;
        ++number;
        if (number < lower || number > upper) return;
        out.append("\r\n");
        out.append(position_line);
        out.append("\r\n");
        out.append(line);
        out.append("\r\n");
    });
    return WriteFileAtomic(target, out);
}

CommandResult SelectiveReplace(SharedState& state, const ReplaceOptions& options, std::int32_t lower,
                               std::int32_t upper) {
    Message problems = CheckProgramInputs(state.ProgramFileName, state.ComparisonFileName, /*check_comparison=*/true);
    if (!problems.Empty()) return CommandResult::Failed(std::move(problems));
    const std::filesystem::path saved = state.ComparisonFileName;
    const std::filesystem::path temporary = WithSuffix(saved, ".tmp");
    state.ComparisonFileName = temporary;

    // The user's name comes back and the temporary file goes, whatever happens.
    struct Restore {
        SharedState& state;
        const std::filesystem::path& saved;
        const std::filesystem::path& temporary;
        ~Restore() {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            state.ComparisonFileName = saved;
        }
    } restore{state, saved, temporary};

    if (Status extracted = ExtractEntryRange(state, saved, temporary, lower, upper); !extracted.ok()) {
        CommandResult r = CommandResult::Failed(Message::Text(u"Cannot prepare the selected entries: "));
        r.message.AddText(FromUtf8(extracted.error)).AddText(u"\nThe program file was not changed.");
        return r;
    }
    return ReplaceStrings(state, options);
}

}  // namespace tralkin
