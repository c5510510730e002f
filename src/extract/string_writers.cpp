#include "extract/string_writers.h"

#include <algorithm>
#include <cstring>

#include "extract/string_readers.h"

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

}  // namespace

std::optional<std::int32_t> VerifyVB(const ProgramImage& image, const ComparisonEntry& entry, const CommandState& state) {
    if (entry.source.empty()) return std::nullopt;
    if (entry.position < 4) return std::nullopt;
    const std::int64_t header = entry.position - 4;
    const std::optional<std::int32_t> length = CheckVBHeader(image, header, state.settings);
    if (!length) return std::nullopt;
    // The engine reads with the unrestricted rule: the class tables decide
    // what a scan finds, not what may be written back.
    const StringRead read = ReadVBString(image, header, *length, /*unrestricted=*/true, state.classes);
    if (read.text.empty() || read.text != entry.source) return std::nullopt;
    return static_cast<std::int32_t>(2 * entry.source.size());
}

std::optional<std::int32_t> VerifyDelphi(const ProgramImage& image, const ComparisonEntry& entry,
                                         const CommandState& state) {
    if (entry.source.empty()) return std::nullopt;
    if (entry.position < 4) return std::nullopt;
    const std::int64_t header = entry.position - 4;
    const std::optional<std::int32_t> length = CheckDelphiHeader(image, header, state.settings);
    if (!length) return std::nullopt;
    const StringRead read = ReadDelphiString(image, header, *length, /*unrestricted=*/true,
                                             state.settings.DelphiStrFFCounts, state.classes, state.code_page);
    if (read.text.empty() || read.text != entry.source) return std::nullopt;
    return *length;
}

// By layout and text only: the class tables are not consulted, so strings
// found by the pointer-driven modes (any byte rule) can be written back too.
std::optional<std::int32_t> VerifyUnicode(const ProgramImage& image, const ComparisonEntry& entry, const CommandState&) {
    if (entry.source.empty()) return std::nullopt;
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
std::optional<std::int32_t> VerifyAscii(const ProgramImage& image, const ComparisonEntry& entry, const CommandState& state) {
    if (entry.source.empty()) return std::nullopt;
    const CodePage& code_page = state.code_page;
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

namespace {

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

void WriteVBString(const ComparisonEntry& entry, std::int32_t span, ProgramImage& image, const StringWriteOptions& options) {
    WriteSpan(entry.position, span, Utf16Le(entry.translation), /*has_prefix=*/true, image, options);
}

void WriteUnicodeString(const ComparisonEntry& entry, std::int32_t span, ProgramImage& image,
                        const StringWriteOptions& options) {
    WriteSpan(entry.position, span, Utf16Le(entry.translation), /*has_prefix=*/false, image, options);
}

void WriteAsciiString(const ComparisonEntry& entry, std::int32_t span, ProgramImage& image,
                      const StringWriteOptions& options) {
    WriteSpan(entry.position, span, EncodeCodePage(entry.translation, options), /*has_prefix=*/false, image, options);
}

void WriteDelphiString(const ComparisonEntry& entry, std::int32_t span, ProgramImage& image,
                       const StringWriteOptions& options) {
    WriteSpan(entry.position, span, EncodeCodePage(entry.translation, options), /*has_prefix=*/true, image, options);
}


}  // namespace tralkin
