/*
 * Reads candidate strings of the four kinds from a loaded image, never writing to it, and checks
 * every access against image.length or image.Has. The run readers stop at the first refused unit
 * and keep what they have read, leaving the decision on length to the caller. The pointer readers
 * accept a string only when every rule holds and a terminator is found before the end of the file.
 * For VB and Delphi, a header check supplies a length, and a layout reader then verifies the
 * terminator and the text. LoadCharTable builds the bitset that Unicode rules 1 to 3 test against.
 */
#include "extract/string_readers.h"

#include <unistd.h>

#include <cerrno>

#include "core/input_file.h"

namespace tralkin {

namespace {

// No code page is used here, so a run's text does not depend on the code page setting.
std::u16string Latin1(const std::uint8_t* p, std::size_t n) {
    std::u16string text(n, u'\0');
    for (std::size_t k = 0; k < n; ++k) text[k] = static_cast<char16_t>(p[k]);
    return text;
}

std::u16string CutAtNul(std::u16string text) {
    const auto nul = text.find(u'\0');
    if (nul != std::u16string::npos) text.resize(nul);
    return text;
}

}  // namespace

// ---- ASCII ----------------------------------------------------------------

StringRead ReadAsciiRun(const ProgramImage& image, std::int64_t at, const CharacterClasses& classes) {
    StringRead read;
    // A negative offset gives an empty, unterminated read with a byte count of 0.
    if (at < 0) return read;
    const std::uint8_t* bytes = image.bytes.data();
    std::int64_t end = at;
    // Reaching the end of the file ends the run without setting terminated. For example, "AB" in
    // the last two bytes gives bytes 2 and terminated false.
    while (end < image.length) {
        const std::uint8_t b = bytes[end];
        if (b == 0) {
            read.terminated = true;
            break;
        }
        // A refused byte also leaves terminated false, and the bytes before it are still returned.
        if (!classes.ByteAllowed(b)) break;
        ++end;
    }
    read.bytes = end - at;
    read.text = Latin1(bytes + at, static_cast<std::size_t>(read.bytes));
    return read;
}

bool AsciiByteAllowed(std::uint8_t b, int byte_rule, const CharacterClasses& classes) {
    switch (byte_rule) {
        case kAsciiClassRule: return classes.ByteAllowed(b);
        // Tab, LF and CR are the only control bytes accepted, and every byte from 32 to 255
        // passes.
        case kAsciiNonControlRule: return b >= 32 || b == 9 || b == 10 || b == 13;
        // This covers kAsciiAnyByteRule and any unknown rule number. Byte 0 never reaches this
        // point because the caller tests it first.
        default: return true;
    }
}

StringRead ReadAsciiAtPointer(const ProgramImage& image, std::int64_t at, int byte_rule, std::int32_t min_len,
                              std::int32_t max_len, const CharacterClasses& classes, const CodePage& code_page) {
    if (at < 0) return {};
    const std::uint8_t* bytes = image.bytes.data();
    for (std::int64_t count = 0;;) {
        const std::int64_t end = at + count;
        // Running off the end of the file before finding a 0 drops the candidate, unlike
        // ReadAsciiRun.
        if (end >= image.length) return {};
        const std::uint8_t b = bytes[end];
        if (b == 0) {
            // With min_len 3, "ab" followed by 0 has count 2 and is refused.
            if (count < min_len) return {};
            StringRead read;
            read.terminated = true;
            read.bytes = count;
            read.text = CutAtNul(code_page.Decode(
                std::string_view(reinterpret_cast<const char*>(bytes + at), static_cast<std::size_t>(count))));
            return read;
        }
        if (!AsciiByteAllowed(b, byte_rule, classes)) return {};
        // The count is tested after it grows. With max_len 4, the fourth non-zero byte makes count
        // 4 and the candidate is dropped, so at most 3 text bytes are accepted.
        ++count;
        // A pointer-driven string must stay below the maximum; a longer one is dropped, not cut.
        if (count >= max_len) return {};
    }
}

// ---- Unicode --------------------------------------------------------------

void LoadCharTable(const std::filesystem::path& file, const CharacterClasses& classes, CharTable& table) {
    std::array<std::uint8_t, kCharTableFileSize> bitmap{};
    // A short read leaves the rest zero: missing bits are not set. A file that
    // cannot be opened (or is no regular file) is read as a missing one.
    InputFile in;
    // An empty path skips opening, leaving the bitmap all zero.
    if (!file.empty() && in.Open(file).ok()) {
        std::size_t filled = 0;
        while (filled < bitmap.size()) {
            const ssize_t n = ::read(in.fd(), bitmap.data() + filled, bitmap.size() - filled);
            // An interrupted read is retried. End of file or any other error stops with the bytes
            // read so far.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            filled += static_cast<std::size_t>(n);
        }
    }
    // Clearing first keeps bits from an earlier load out of the new table.
    table.allowed.reset();
    for (std::uint32_t k = 0; k < 65536; ++k) {
        // File byte 0 with value 0x80 sets bit k 0, which marks unit 0x8000. The most significant
        // bit of byte 4096 is k 0x8000, which marks unit 0.
        if ((bitmap[k >> 3] >> (7 - (k & 7))) & 1u) table.allowed.set(k ^ 0x8000u);
    }
    // OR-ing in the WideClass set means the table rules also accept every class-allowed unit.
    for (std::uint32_t unit = 0; unit < 65536; ++unit) {
        if (classes.WideAllowed(static_cast<char16_t>(unit))) table.allowed.set(unit);
    }
}

bool UnicodeUnitAllowed(char16_t unit, int rule, const CharacterClasses& classes, const CharTable& table) {
    switch (rule) {
        case kUnicodeClassRule: return classes.WideAllowed(unit);
        case kUnicodeGbkTableRule:
        case kUnicodeBig5TableRule:
        // All three table rules test the same loaded table, so the file that was loaded decides
        // what they allow.
        case kUnicodeChineseRule: return table.allowed.test(unit);
        case kUnicodeAnyRule: return !(unit >= 0xD800 && unit <= 0xF8FF);  // surrogates and private use
        default: return true;
    }
}

StringRead ReadUnicodeRun(const ProgramImage& image, std::int64_t at, const CharacterClasses& classes) {
    StringRead read;
    if (at < 0) return read;
    const std::uint8_t* bytes = image.bytes.data();
    // Both bytes of a unit must lie inside the file. With length 5 and at 0, units are read at 0
    // and 2, and the stray byte at 4 ends the run unterminated.
    for (std::int64_t unit_at = at; unit_at + 2 <= image.length; unit_at += 2) {
        const char16_t unit = static_cast<char16_t>(Le16(bytes + unit_at));
        if (unit == 0) {
            read.terminated = true;
            break;
        }
        if (!classes.WideAllowed(unit)) break;
        read.text.push_back(unit);
    }
    read.bytes = 2 * static_cast<std::int64_t>(read.text.size());
    return read;
}

StringRead ReadUnicodeAtPointer(const ProgramImage& image, std::int64_t at, int rule, std::int32_t min_len,
                                std::int32_t max_len, const CharacterClasses& classes, const CharTable& table) {
    if (at < 0) return {};
    const std::uint8_t* bytes = image.bytes.data();
    StringRead read;
    for (std::int64_t unit_at = at;; unit_at += 2) {
        // A missing terminator before the end of the file drops the candidate.
        if (unit_at + 2 > image.length) return {};
        const char16_t unit = static_cast<char16_t>(Le16(bytes + unit_at));
        if (unit == 0) {
            // min_len and max_len count code units here, not bytes.
            if (static_cast<std::int64_t>(read.text.size()) < min_len) return {};
            read.terminated = true;
            read.bytes = 2 * static_cast<std::int64_t>(read.text.size());
            return read;
        }
        if (!UnicodeUnitAllowed(unit, rule, classes, table)) return {};
        // With max_len 3, the third unit reaches the limit, so at most 2 units are accepted.
        read.text.push_back(unit);
        // Like the ASCII pointer reader: shorter than the maximum, or dropped.
        if (static_cast<std::int64_t>(read.text.size()) >= max_len) return {};
    }
}

// ---- VB -------------------------------------------------------------------

std::optional<std::int32_t> CheckVBHeader(const ProgramImage& image, std::int64_t at, const Settings& settings) {
    if (!image.Has(at, 4)) return std::nullopt;
    // The unsigned field is reinterpreted as signed, so values of 0x80000000 and above become
    // negative before the range test.
    const std::int32_t length = static_cast<std::int32_t>(Le32(image.bytes.data() + at));
    if (length < settings.VBStrMinLen || length > settings.VBStrMaxLen) return std::nullopt;
    // For example, a length of 7 is refused when VBOnlySearchEven is set.
    if (settings.VBOnlySearchEven && (length & 1)) return std::nullopt;
    return length;
}

StringRead ReadVBString(const ProgramImage& image, std::int64_t at, std::int32_t length, bool unrestricted,
                        const CharacterClasses& classes) {
    if (at < 0 || length < 0) return {};
    // An odd length makes the reader take one byte more: whole units only.
    const std::int64_t units = (static_cast<std::int64_t>(length) + 1) / 2;
    // Adding 4 skips the length field. A length of 7 gives 4 units, so the terminator is read at
    // at + 12.
    const std::int64_t terminator = at + 4 + units * 2;
    // The terminator first: it refuses most candidates without reading the text.
    if (!image.Has(terminator, 2) || Le16(image.bytes.data() + terminator) != 0) return {};
    StringRead read;
    read.text.reserve(static_cast<std::size_t>(units));
    const std::uint8_t* bytes = image.bytes.data();
    for (std::int64_t k = 0; k < units; ++k) {
        const char16_t unit = static_cast<char16_t>(Le16(bytes + at + 4 + 2 * k));
        // A NUL inside the expected length ends the layout in both modes.
        if (unit == 0) return {};
        if (!unrestricted && !classes.WideAllowed(unit)) return {};
        read.text.push_back(unit);
    }
    // The byte count covers whole units. A length of 7 reports 8 bytes.
    read.bytes = units * 2;
    read.terminated = true;
    return read;
}

// ---- Delphi ---------------------------------------------------------------

std::optional<std::int32_t> CheckDelphiHeader(const ProgramImage& image, std::int64_t at, const Settings& settings) {
    if (!image.Has(at, 4)) return std::nullopt;
    const std::int32_t length = static_cast<std::int32_t>(Le32(image.bytes.data() + at));
    if (length < settings.DelphiStrMinLen || length > settings.DelphiStrMaxLen) return std::nullopt;
    return length;
}

StringRead ReadDelphiString(const ProgramImage& image, std::int64_t at, std::int32_t length, bool unrestricted,
                            std::int32_t ff_count, const CharacterClasses& classes, const CodePage& code_page) {
    // Unlike ReadVBString, a length of 0 is refused here.
    if (at < 0 || length <= 0) return {};
    const std::uint8_t* bytes = image.bytes.data();
    // Every failure gives the same empty answer, so the cheap tests go first:
    // the 0xFF marker (a reference count of -1), then the terminating byte.
    const std::int64_t markers = ff_count > 0 ? ff_count : 0;
    // This refuses the candidate when the markers would start before the beginning of the file.
    if (!image.Has(at - markers, markers)) return {};
    for (std::int64_t k = at - markers; k < at; ++k)
        if (bytes[k] != 0xFF) return {};
    const std::int64_t terminator = at + 4 + length;
    // With L equal to 5, the byte at at + 9 must be 0.
    if (!image.Has(terminator, 1) || bytes[terminator] != 0) return {};
    for (std::int64_t k = at + 4; k < terminator; ++k) {
        const std::uint8_t b = bytes[k];
        if (b == 0) return {};
        // Each byte is tested as the code unit of the same number, for example 0xE9 as U+00E9,
        // before any decoding.
        if (!unrestricted && !classes.WideAllowed(static_cast<char16_t>(b))) return {};
    }
    StringRead read;
    // Unlike the run readers, this decodes through the code page. bytes stays L, the size of the
    // field in the file, whatever the decoded length.
    read.text = code_page.Decode(
        std::string_view(reinterpret_cast<const char*>(bytes + at + 4), static_cast<std::size_t>(length)));
    read.bytes = length;
    read.terminated = true;
    return read;
}

}  // namespace tralkin
