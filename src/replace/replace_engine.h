// The replace engine: writes the translations of a comparison file back into
// the program file, each inside the bytes its source string occupies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "core/command.h"
#include "core/message_numbers.h"
#include "extract/comparison_file.h"
#include "extract/program_image.h"
#include "extract/string_kinds.h"
#include "extract/string_writers.h"

namespace tralkin {

struct ReplaceOptions {
    // A number outside the kind table (the list without a selection):
    // entries are read and counted, none written.
    StringKind kind = StringKind::kVB;
    // `补足方式` (padding method): spaces and length prefixes kept, or zero
    // bytes and length prefixes set to the new length.
    bool PadWithSpaces = false;
    // The entries applied, numbered from 1 in the order the reader pairs
    // them (selective replace); an empty range applies none.
    std::int64_t first_entry = 1;
    std::int64_t last_entry = INT64_MAX;
};

// One entry as the engine reads it from the comparison file; its position is
// the first text byte (after the length prefix for VB and Delphi).
using ReplaceEntry = ComparisonEntry;

// The bytes laid, repeated, over a span before the translation is copied in:
// a zero byte, or one space in the kind's encoding.
[[nodiscard]] std::string BuildPaddingPattern(StringKind kind, bool pad_with_spaces);

// The kind's verify function (string_writers.h); nothing for a kind outside
// the table.
[[nodiscard]] std::optional<std::int32_t> VerifyEntry(const ProgramImage& image, StringKind kind,
                                                      const ReplaceEntry& entry, const CommandState& state);

// Applies the comparison file `state.ComparisonFileName` to the program file
// `state.ProgramFileName` (trimmed of blanks unless it exists as given; a
// link is followed to its program) and rewrites it, keeping the old file as
// its ".bak" and, at the first replace, the program as it was as ".orig"
// (the result's program_file and backup_file). The program is held for the
// whole run (another run: "in use"). Message 80003 on success; entries_read
// is `EntryCount` (position lines read), entries_verified and entries_written
// what the counts say. When no entry verifies, or on any failure, nothing on
// disk changed and the message names the files and the reason.
[[nodiscard]] CommandResult ReplaceStrings(const CommandState& state, const ReplaceOptions& options);

// The Replace command: the input check (program and comparison file named
// and present), then ReplaceStrings.
[[nodiscard]] CommandResult Replace(const CommandState& state, const ReplaceOptions& options);

// ReplaceStrings over an image already loaded and the bytes of a comparison
// file (no files touched): returns entries read, verified, written. For the
// engine itself and for tests.
struct ReplaceCounts {
    std::int64_t EntryCount = 0;
    std::int64_t verified = 0;
    std::int64_t written = 0;
    std::int64_t bad_positions = 0;  // position lines that name no plain offset: skipped
};
[[nodiscard]] ReplaceCounts ApplyComparisonBytes(std::string_view comparison, ProgramImage& image,
                                                 const ReplaceOptions& options, const CommandState& state);

}  // namespace tralkin
