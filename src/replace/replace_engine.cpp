#include "replace/replace_engine.h"

#include <array>

#include "core/input_checks.h"
#include "core/file_rewrite.h"
#include "core/input_file.h"
#include "core/message_args.h"
#include "replace/backup.h"
#include "text/unicode.h"

namespace tralkin {

std::string BuildPaddingPattern(StringKind kind, bool pad_with_spaces) {
    if (!pad_with_spaces) return std::string(1, '\0');
    const StringKindRow* row = FindStringKind(kind);
    return std::string(row ? row->space : std::string_view(" \0", 2));
}

std::optional<std::int32_t> VerifyEntry(const ProgramImage& image, StringKind kind, const ReplaceEntry& entry,
                                        const CommandState& state) {
    const StringKindRow* row = FindStringKind(kind);
    return row ? row->verify(image, entry, state) : std::nullopt;
}

namespace {

// How many entries are read ahead of the one being verified: the image
// bytes of a large program file are not in the cache, and fetching them for
// the entries ahead overlaps the waits.
constexpr std::size_t kLookAhead = 8;

}  // namespace

ReplaceCounts ApplyComparisonBytes(std::string_view comparison, ProgramImage& image, const ReplaceOptions& options,
                                   const CommandState& state) {
    ReplaceCounts counts;
    const StringKindRow* row = FindStringKind(options.kind);
    const std::string pattern = BuildPaddingPattern(options.kind, options.PadWithSpaces);
    const StringWriteOptions write_options{pattern, options.PadWithSpaces, &state.code_page};
    ComparisonLines lines(comparison, state.code_page, state.escape_map);

    std::array<ReplaceEntry, kLookAhead> ahead;
    std::size_t head = 0;
    std::size_t queued = 0;
    bool more = true;
    auto refill = [&] {
        while (more && queued < kLookAhead) {
            ReplaceEntry& entry = ahead[(head + queued) % kLookAhead];
            if (!lines.NextEntry(entry)) {
                more = false;
                break;
            }
            ++queued;
            // VB and Delphi strings are checked from their prefix on.
            const std::int64_t first = static_cast<std::int64_t>(entry.position) - 8;
            if (image.Has(first, 1)) __builtin_prefetch(image.bytes.data() + first);
            if (image.Has(first + 64, 1)) __builtin_prefetch(image.bytes.data() + first + 64);
        }
    };
    std::int64_t number = 0;  // of the entry in hand, from 1
    std::int64_t in_range = 0;
    for (refill(); queued > 0; refill()) {
        ReplaceEntry& entry = ahead[head];
        head = (head + 1) % kLookAhead;
        --queued;
        ++number;
        if (number < options.first_entry || number > options.last_entry) continue;
        ++in_range;
        if (!row) continue;
        if (!entry.position_valid) {
            ++counts.bad_positions;
            continue;
        }
        const std::optional<std::int32_t> span = row->verify(image, entry, state);
        if (!span) continue;
        ++counts.verified;
        // Re-encoding an unchanged text could only lose characters the code
        // page cannot hold; the bytes already say it.
        if (entry.translation == entry.source) continue;
        row->write(entry, *span, image, write_options);
        ++counts.written;
    }
    // A position line left without its translation at the end is read and
    // counted too: it is entry number + 1.
    const bool dangling = lines.PositionLines() > number;
    const bool dangling_in_range = dangling && number + 1 >= options.first_entry && number + 1 <= options.last_entry;
    counts.EntryCount = in_range + (dangling_in_range ? 1 : 0);
    return counts;
}

CommandResult ReplaceStrings(const CommandState& state, const ReplaceOptions& options) {
    std::string comparison;
    if (Status opened = ReadWholeFile(state.ComparisonFileName, comparison); !opened.ok()) {
        CommandResult r = CommandResult::Failed(opened.message);
        r.message.AddText(u"\n").Add(kMsgProgramUnchanged);
        return r;
    }
    ProgramImage image;
    std::filesystem::path program = ProgramFileNameToOpen(state.ProgramFileName);
    // A link to the program: the program it names changes, its backups beside it.
    const std::filesystem::path target = RewriteTarget(program);
    FileLock lock;
    if (Status held = lock.Acquire(target); !held.ok()) {
        CommandResult r = CommandResult::Failed(held.message);
        r.message.AddText(u"\n").Add(kMsgProgramUnchanged);
        return r;
    }
    if (Status loaded = LoadProgramFile(program, image); !loaded.ok()) {
        CommandResult r = CommandResult::Failed(loaded.message);
        r.message.AddText(u"\n").Add(kMsgProgramUnchanged);
        return r;
    }
    const ReplaceCounts counts = ApplyComparisonBytes(comparison, image, options, state);
    std::string().swap(comparison);

    CommandResult result;
    bool made_original = false;
    if (counts.verified == 0) {
        // Wrong kind, another program's comparison file, an empty range:
        // rewriting would only rotate the backup away from the original.
        const StringKindRow* row = FindStringKind(options.kind);
        result = CommandResult::Failed(Message::Number(
            kMsgNothingVerified, {row ? FromUtf8(std::string(row->name)) : Decimal(static_cast<int>(options.kind)),
                                  Quoted(state.ComparisonFileName), Quoted(program)}));
    } else if (Status kept = KeepOriginal(target, made_original); !kept.ok()) {
        result = CommandResult::Failed(kept.message);
        result.message.AddText(u"\n").Add(kMsgProgramUnchanged);
    } else if (Status written = RewriteWithBackup(target, image.AsChars()); !written.ok()) {
        result = CommandResult::Failed(written.message);
        result.message.AddText(u"\n").Add(kMsgProgramAndBackupUnchanged);
        std::error_code ignored;
        if (made_original) std::filesystem::remove(OriginalNameFor(target), ignored);
    } else {
        result = CommandResult::Done(Message::Number(kMsgReplaceDone));
        result.backup_file = BackupNameFor(target);
    }
    result.program_file = program;
    ReleaseProgramFile(image);
    result.entries_read = counts.EntryCount;
    result.entries_verified = counts.verified;
    result.entries_written = counts.written;
    result.entries_bad_position = counts.bad_positions;
    return result;
}

CommandResult Replace(const CommandState& state, const ReplaceOptions& options) {
    Message problems = CheckProgramInputs(state.ProgramFileName, state.ComparisonFileName, /*check_comparison=*/true);
    if (!problems.Empty()) return CommandResult::Failed(std::move(problems));
    return ReplaceStrings(state, options);
}

}  // namespace tralkin
