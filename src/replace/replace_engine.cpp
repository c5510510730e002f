#include "replace/replace_engine.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/input_checks.h"
#include "core/file_rewrite.h"
#include "extract/string_readers.h"
#include "text/unicode.h"

namespace tralkin {

namespace {

// A code-page encoding never needs more than four bytes per UTF-16 unit
// (GB18030 four-byte sequences, UTF-8), so a longer run cannot match the source.
constexpr std::int64_t kMaxBytesPerUnit = 4;

std::string Utf16Le(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t u : text) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

std::optional<std::int32_t> VerifyVB(ProgramImage& image, const ReplaceEntry& entry, const SharedState& state) {
    if (entry.position < 4) return std::nullopt;
    image.position = entry.position - 4;
    if (!CheckVBHeader(image, state.settings)) return std::nullopt;
    // The engine reads with the unrestricted rule: the class tables decide
    // what a scan finds, not what may be written back.
    std::u16string text = ReadVBString(image, /*unrestricted=*/true, state.classes);
    if (text.empty() || text != entry.source) return std::nullopt;
    return static_cast<std::int32_t>(2 * entry.source.size());
}

std::optional<std::int32_t> VerifyDelphi(ProgramImage& image, const ReplaceEntry& entry, const SharedState& state) {
    if (entry.position < 4) return std::nullopt;
    image.position = entry.position - 4;
    if (!CheckDelphiHeader(image, state.settings)) return std::nullopt;
    std::u16string text =
        ReadDelphiString(image, /*unrestricted=*/true, state.settings.DelphiStrFFCounts, state.classes, state.code_page);
    if (text.empty() || text != entry.source) return std::nullopt;
    return image.length_field;
}

// By layout and text only: the class tables are not consulted, so strings
// found by the pointer-driven modes (any byte rule) can be written back too.
std::optional<std::int32_t> VerifyUnicode(const ProgramImage& image, const ReplaceEntry& entry) {
    const std::int64_t p = entry.position;
    const std::size_t n = entry.source.size();
    for (std::size_t i = 0;; ++i) {
        const std::int64_t at = p + 2 * static_cast<std::int64_t>(i);
        if (!image.Has(at, 2)) return std::nullopt;
        const char16_t unit = Le16(image.bytes.data() + at);
        if (unit == 0) {
            if (i != n) return std::nullopt;
            break;
        }
        if (i >= n || unit != entry.source[i]) return std::nullopt;
    }
    return static_cast<std::int32_t>(2 * n);
}

// The bytes up to the zero byte equal the source either one character per
// byte (what the plain scan writes) or through the code page (what the
// pointer-driven scan writes); the span is the run's byte count.
std::optional<std::int32_t> VerifyAscii(const ProgramImage& image, const ReplaceEntry& entry, const CodePage& code_page) {
    const std::int64_t p = entry.position;
    if (!image.Has(p, 1)) return std::nullopt;
    const std::int64_t limit = kMaxBytesPerUnit * static_cast<std::int64_t>(entry.source.size());
    std::int64_t count = 0;
    bool per_byte_equal = true;
    while (true) {
        if (!image.Has(p + count, 1)) return std::nullopt;
        const std::uint8_t b = image.bytes[static_cast<std::size_t>(p + count)];
        if (b == 0) break;
        if (count >= limit) return std::nullopt;
        if (per_byte_equal &&
            (static_cast<std::size_t>(count) >= entry.source.size() || entry.source[count] != char16_t{b}))
            per_byte_equal = false;
        ++count;
    }
    if (per_byte_equal && static_cast<std::size_t>(count) == entry.source.size())
        return static_cast<std::int32_t>(count);
    if (count == 0) return std::nullopt;
    std::string_view run(reinterpret_cast<const char*>(image.bytes.data() + p), static_cast<std::size_t>(count));
    if (code_page.Decode(run) == entry.source) return static_cast<std::int32_t>(count);
    return std::nullopt;
}

// The common steps of the four writers.
void WriteSpan(std::int64_t p, std::int32_t span, std::string_view encoded, bool has_prefix, ProgramImage& image,
               const StringWriteOptions& options) {
    if (span <= 0 || !image.Has(p, span)) return;
    std::uint8_t* dst = image.bytes.data() + p;
    const std::string_view pattern = options.pattern.empty() ? std::string_view("\0", 1) : options.pattern;
    // The cut is made at the byte count: a double-byte character may keep
    // only its first byte.
    const std::size_t kept = std::min<std::size_t>(encoded.size(), static_cast<std::size_t>(span));
    // Only the padding after the translation shows; the pattern keeps its
    // phase from the span's start, as if laid over the whole span first.
    if (pattern.size() == 1) {
        std::memset(dst + kept, static_cast<unsigned char>(pattern[0]), static_cast<std::size_t>(span) - kept);
    } else {
        for (std::size_t i = kept; i < static_cast<std::size_t>(span); ++i)
            dst[i] = static_cast<std::uint8_t>(pattern[i % pattern.size()]);
    }
    if (has_prefix && !options.PadWithSpaces && image.Has(p - 4, 4)) {
        const auto len = static_cast<std::uint32_t>(kept);
        std::uint8_t* prefix = image.bytes.data() + (p - 4);
        for (int i = 0; i < 4; ++i) prefix[i] = static_cast<std::uint8_t>(len >> (8 * i));
    }
    std::memcpy(dst, encoded.data(), kept);
}

std::string EncodeCodePage(std::u16string_view text, const StringWriteOptions& options) {
    return options.code_page ? options.code_page->Encode(text) : CodePage::Default1252().Encode(text);
}

}  // namespace

std::string BuildPaddingPattern(std::int16_t kind, bool pad_with_spaces) {
    if (!pad_with_spaces) return std::string(1, '\0');
    if (kind == kReplaceAscii || kind == kReplaceDelphi) return std::string(" ");
    return std::string(" \0", 2);
}

std::optional<std::int32_t> VerifyEntry(ProgramImage& image, std::int16_t kind, const ReplaceEntry& entry,
                                        const SharedState& state) {
    // No scanner writes an empty string, and an empty span holds nothing to replace.
    if (entry.source.empty()) return std::nullopt;
    switch (kind) {
        case kReplaceVB: return VerifyVB(image, entry, state);
        case kReplaceUnicode: return VerifyUnicode(image, entry);
        case kReplaceAscii: return VerifyAscii(image, entry, state.code_page);
        case kReplaceDelphi: return VerifyDelphi(image, entry, state);
        default: return std::nullopt;
    }
}

void WriteVBString(const ReplaceEntry& entry, std::int32_t span, ProgramImage& image, const StringWriteOptions& options) {
    WriteSpan(entry.position, span, Utf16Le(entry.translation), /*has_prefix=*/true, image, options);
}

void WriteUnicodeString(const ReplaceEntry& entry, std::int32_t span, ProgramImage& image,
                        const StringWriteOptions& options) {
    WriteSpan(entry.position, span, Utf16Le(entry.translation), /*has_prefix=*/false, image, options);
}

void WriteAsciiString(const ReplaceEntry& entry, std::int32_t span, ProgramImage& image,
                      const StringWriteOptions& options) {
    WriteSpan(entry.position, span, EncodeCodePage(entry.translation, options), /*has_prefix=*/false, image, options);
}

void WriteDelphiString(const ReplaceEntry& entry, std::int32_t span, ProgramImage& image,
                       const StringWriteOptions& options) {
    WriteSpan(entry.position, span, EncodeCodePage(entry.translation, options), /*has_prefix=*/true, image, options);
}

namespace {

// How many entries are read ahead of the one being verified: the image
// bytes of a large program file are not in the cache, and fetching them for
// the entries ahead overlaps the waits.
constexpr std::size_t kLookAhead = 8;

}  // namespace

ReplaceCounts ApplyComparisonBytes(std::string_view comparison, ProgramImage& image, const ReplaceOptions& options,
                                   const SharedState& state) {
    ReplaceCounts counts;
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
    for (refill(); queued > 0; refill()) {
        ReplaceEntry& entry = ahead[head];
        head = (head + 1) % kLookAhead;
        --queued;
        const std::optional<std::int32_t> span = VerifyEntry(image, options.kind, entry, state);
        if (!span) continue;
        ++counts.verified;
        // Re-encoding an unchanged text could only lose characters the code
        // page cannot hold; the bytes already say it.
        if (entry.translation == entry.source) continue;
        switch (options.kind) {
            case kReplaceVB: WriteVBString(entry, *span, image, write_options); break;
            case kReplaceUnicode: WriteUnicodeString(entry, *span, image, write_options); break;
            case kReplaceAscii: WriteAsciiString(entry, *span, image, write_options); break;
            case kReplaceDelphi: WriteDelphiString(entry, *span, image, write_options); break;
            default: continue;
        }
        ++counts.written;
    }
    counts.EntryCount = lines.PositionLines();
    return counts;
}

CommandResult ReplaceStrings(SharedState& state, const ReplaceOptions& options) {
    std::string comparison;
    if (Status opened = ReadWholeFile(state.ComparisonFileName, comparison); !opened.ok()) {
        CommandResult r = CommandResult::Failed(Message::Text(u"Cannot read the comparison file: "));
        r.message.AddText(FromUtf8(opened.error)).AddText(u"\nThe program file was not changed.");
        return r;
    }
    ProgramImage image;
    if (Status loaded = LoadProgramFile(state.ProgramFileName, image); !loaded.ok()) {
        CommandResult r = CommandResult::Failed(Message::Text(u"Cannot load the program file: "));
        r.message.AddText(FromUtf8(loaded.error)).AddText(u"\nThe program file was not changed.");
        return r;
    }
    const ReplaceCounts counts = ApplyComparisonBytes(comparison, image, options, state);
    std::string().swap(comparison);

    CommandResult result;
    if (Status written = RewriteWithBackup(state.ProgramFileName, image.AsChars()); !written.ok()) {
        result = CommandResult::Failed(Message::Text(u"Cannot write the program file: "));
        result.message.AddText(FromUtf8(written.error))
            .AddText(u"\nThe program file and its backup are as they were before.");
    } else {
        state.BackupFileName = BackupNameFor(state.ProgramFileName);
        result = CommandResult::Done(Message::Number(80003));
    }
    ReleaseProgramFile(image);
    result.entries_read = counts.EntryCount;
    result.entries_verified = counts.verified;
    result.entries_written = counts.written;
    return result;
}

CommandResult Replace(SharedState& state, const ReplaceOptions& options) {
    Message problems = CheckProgramInputs(state.ProgramFileName, state.ComparisonFileName, /*check_comparison=*/true);
    if (!problems.Empty()) return CommandResult::Failed(std::move(problems));
    return ReplaceStrings(state, options);
}

}  // namespace tralkin
