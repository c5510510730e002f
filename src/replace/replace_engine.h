// The replace engine: writes the translations of a comparison file back into
// the program file, each inside the bytes its source string occupies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "core/command.h"
#include "extract/comparison_file.h"
#include "extract/program_image.h"

namespace tralkin {

// The list index of `替换方式` (replace method), as config/pages.h's
// ReplaceKind numbers it; the engine takes the raw index because any other
// value is allowed (entries are then read and counted, none written).
inline constexpr std::int16_t kReplaceVB = 0;
inline constexpr std::int16_t kReplaceUnicode = 1;
inline constexpr std::int16_t kReplaceAscii = 2;
inline constexpr std::int16_t kReplaceDelphi = 3;

struct ReplaceOptions {
    std::int16_t kind = kReplaceVB;  // any other index: entries are read and counted, none written
    // `补足方式` (padding method): spaces and length prefixes kept, or zero
    // bytes and length prefixes set to the new length.
    bool PadWithSpaces = false;
};

// One entry as the engine reads it from the comparison file; its position is
// the first text byte (after the length prefix for VB and Delphi).
using ReplaceEntry = ComparisonEntry;

// The bytes laid, repeated, over a span before the translation is copied in.
[[nodiscard]] std::string BuildPaddingPattern(std::int16_t kind, bool pad_with_spaces);

// The span (number of text bytes of the source string) when the image still
// holds the entry's source text at its position in the given kind; nothing
// otherwise. Every read stays inside the image.
[[nodiscard]] std::optional<std::int32_t> VerifyEntry(ProgramImage& image, std::int16_t kind,
                                                      const ReplaceEntry& entry, const SharedState& state);

struct StringWriteOptions {
    std::string_view pattern;  // from BuildPaddingPattern
    bool PadWithSpaces = false;
    const CodePage* code_page = nullptr;  // for ASCII and Delphi strings
};

// Write one verified entry (span from VerifyEntry) into the image: the span is
// padded, the translation encoded and cut to the span (a double-byte
// character may lose its second byte), and the length prefix, when padding
// with zeros, set to the bytes kept. Nothing outside the span and the prefix
// is touched.
void WriteVBString(const ReplaceEntry& entry, std::int32_t span, ProgramImage& image, const StringWriteOptions& options);
void WriteUnicodeString(const ReplaceEntry& entry, std::int32_t span, ProgramImage& image,
                        const StringWriteOptions& options);
void WriteAsciiString(const ReplaceEntry& entry, std::int32_t span, ProgramImage& image,
                      const StringWriteOptions& options);
void WriteDelphiString(const ReplaceEntry& entry, std::int32_t span, ProgramImage& image,
                       const StringWriteOptions& options);

// Applies the comparison file `state.ComparisonFileName` to the program file
// `state.ProgramFileName` (trimmed of blanks on the way) and rewrites it,
// keeping the old file as its ".bak" (state.BackupFileName). Message 80003 on
// success; entries_read is `EntryCount` (position lines read), entries_verified
// and entries_written what the counts say. On failure nothing on disk changed
// and the message names the file and the reason.
[[nodiscard]] CommandResult ReplaceStrings(SharedState& state, const ReplaceOptions& options);

// The Replace command: the input check (program and comparison file named
// and present), then ReplaceStrings.
[[nodiscard]] CommandResult Replace(SharedState& state, const ReplaceOptions& options);

// ReplaceStrings over an image already loaded and the bytes of a comparison
// file (no files touched): returns entries read, verified, written. For the
// engine itself and for tests.
struct ReplaceCounts {
    std::int64_t EntryCount = 0;
    std::int64_t verified = 0;
    std::int64_t written = 0;
};
[[nodiscard]] ReplaceCounts ApplyComparisonBytes(std::string_view comparison, ProgramImage& image,
                                                 const ReplaceOptions& options, const SharedState& state);

}  // namespace tralkin
