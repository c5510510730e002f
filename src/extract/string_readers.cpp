#include "extract/string_readers.h"

#include <fstream>

namespace tralkin {

namespace {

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

std::u16string ReadAsciiRun(ProgramImage& image, const CharacterClasses& classes, bool& terminated) {
    terminated = false;
    const std::int64_t start = image.position;
    if (start < 0) return {};
    const std::uint8_t* bytes = image.bytes.data();
    std::int64_t at = start;
    while (at < image.length) {
        const std::uint8_t b = bytes[at];
        if (b == 0) {
            terminated = true;
            break;
        }
        if (!classes.ByteAllowed(b)) break;
        ++at;
    }
    return Latin1(bytes + start, static_cast<std::size_t>(at - start));
}

bool AsciiByteAllowed(std::uint8_t b, int byte_rule, const CharacterClasses& classes) {
    switch (byte_rule) {
        case kAsciiClassRule: return classes.ByteAllowed(b);
        case kAsciiNonControlRule: return b >= 32 || b == 9 || b == 10 || b == 13;
        default: return true;
    }
}

std::u16string ReadAsciiAtPointer(ProgramImage& image, bool& terminated, int byte_rule, std::int32_t min_len,
                                  std::int32_t max_len, const CharacterClasses& classes,
                                  const CodePage& code_page) {
    terminated = false;
    const std::int64_t start = image.position;
    if (start < 0) return {};
    const std::uint8_t* bytes = image.bytes.data();
    std::int64_t count = 0;
    for (;;) {
        const std::int64_t at = start + count;
        if (at >= image.length) return {};
        const std::uint8_t b = bytes[at];
        if (b == 0) {
            if (count < min_len) return {};
            terminated = true;
            image.byte_count = static_cast<std::int32_t>(count);
            return CutAtNul(code_page.Decode(
                std::string_view(reinterpret_cast<const char*>(bytes + start), static_cast<std::size_t>(count))));
        }
        if (!AsciiByteAllowed(b, byte_rule, classes)) return {};
        ++count;
        // A pointer-driven string must stay below the maximum; a longer one is dropped, not cut.
        if (count >= max_len) return {};
    }
}

// ---- Unicode --------------------------------------------------------------

void LoadCharTable(const std::filesystem::path& file, const CharacterClasses& classes, CharTable& table) {
    std::array<std::uint8_t, kCharTableFileSize> bitmap{};
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        if (in) in.read(reinterpret_cast<char*>(bitmap.data()), bitmap.size());
        // A short read leaves the rest zero: missing bits are not set.
    }
    table.allowed.reset();
    for (std::uint32_t k = 0; k < 65536; ++k) {
        if ((bitmap[k >> 3] >> (7 - (k & 7))) & 1u) table.allowed.set(k ^ 0x8000u);
    }
    for (std::uint32_t unit = 0; unit < 65536; ++unit) {
        if (classes.WideAllowed(static_cast<char16_t>(unit))) table.allowed.set(unit);
    }
}

bool UnicodeUnitAllowed(char16_t unit, int rule, const CharacterClasses& classes, const CharTable& table) {
    switch (rule) {
        case kUnicodeClassRule: return classes.WideAllowed(unit);
        case kUnicodeGbkTableRule:
        case kUnicodeBig5TableRule:
        case kUnicodeChineseRule: return table.allowed.test(unit);
        case kUnicodeAnyRule: return !(unit >= 0xD800 && unit <= 0xF8FF);  // surrogates and private use
        default: return true;
    }
}

std::u16string ReadUnicodeRun(ProgramImage& image, const CharacterClasses& classes, bool& terminated) {
    terminated = false;
    std::u16string text;
    std::int64_t at = image.position;
    if (at < 0) return text;
    const std::uint8_t* bytes = image.bytes.data();
    while (at + 2 <= image.length) {
        const char16_t unit = static_cast<char16_t>(Le16(bytes + at));
        if (unit == 0) {
            terminated = true;
            break;
        }
        if (!classes.WideAllowed(unit)) break;
        text.push_back(unit);
        at += 2;
    }
    return text;
}

std::u16string ReadUnicodeAtPointer(ProgramImage& image, bool& terminated, int rule, std::int32_t min_len,
                                    std::int32_t max_len, const CharacterClasses& classes,
                                    const CharTable& table) {
    terminated = false;
    std::u16string text;
    std::int64_t at = image.position;
    if (at < 0) return {};
    const std::uint8_t* bytes = image.bytes.data();
    for (;;) {
        if (at + 2 > image.length) return {};
        const char16_t unit = static_cast<char16_t>(Le16(bytes + at));
        if (unit == 0) {
            if (static_cast<std::int64_t>(text.size()) < min_len) return {};
            terminated = true;
            return text;
        }
        if (!UnicodeUnitAllowed(unit, rule, classes, table)) return {};
        text.push_back(unit);
        // Like the ASCII pointer reader: shorter than the maximum, or dropped.
        if (static_cast<std::int64_t>(text.size()) >= max_len) return {};
        at += 2;
    }
}

// ---- VB -------------------------------------------------------------------

bool CheckVBHeader(ProgramImage& image, const Settings& settings) {
    if (!image.Has(image.position, 4)) return false;
    const std::int32_t length = static_cast<std::int32_t>(Le32(image.bytes.data() + image.position));
    image.length_field = length;
    if (length < settings.VBStrMinLen || length > settings.VBStrMaxLen) return false;
    return !(settings.VBOnlySearchEven && (length & 1));
}

std::u16string ReadVBString(ProgramImage& image, bool unrestricted, const CharacterClasses& classes) {
    const std::int64_t p = image.position;
    const std::int64_t length = image.length_field;
    if (p < 0 || length < 0) return {};
    // Steps 4, 6, ... up to length + 3: an odd length makes the reader take one byte more.
    const std::int64_t units = (length + 1) / 2;
    const std::int64_t terminator = p + 4 + units * 2;
    // The terminator first: it refuses most candidates without reading the text.
    if (!image.Has(terminator, 2) || Le16(image.bytes.data() + terminator) != 0) return {};
    std::u16string text;
    text.reserve(static_cast<std::size_t>(units));
    const std::uint8_t* bytes = image.bytes.data();
    for (std::int64_t k = 0; k < units; ++k) {
        const char16_t unit = static_cast<char16_t>(Le16(bytes + p + 4 + 2 * k));
        // A NUL inside the expected length ends the layout in both modes.
        if (unit == 0) return {};
        if (!unrestricted && !classes.WideAllowed(unit)) return {};
        text.push_back(unit);
    }
    image.step = static_cast<std::int32_t>(4 + units * 2);
    image.code_unit = 0;
    return text;
}

// ---- Delphi ---------------------------------------------------------------

bool CheckDelphiHeader(ProgramImage& image, const Settings& settings) {
    if (!image.Has(image.position, 4)) return false;
    const std::int32_t length = static_cast<std::int32_t>(Le32(image.bytes.data() + image.position));
    image.length_field = length;
    return length >= settings.DelphiStrMinLen && length <= settings.DelphiStrMaxLen;
}

std::u16string ReadDelphiString(ProgramImage& image, bool unrestricted, std::int32_t ff_count,
                                const CharacterClasses& classes, const CodePage& code_page) {
    const std::int64_t p = image.position;
    const std::int64_t length = image.length_field;
    if (p < 0 || length <= 0) return {};
    const std::uint8_t* bytes = image.bytes.data();
    // Every failure gives the same empty answer, so the cheap tests go first:
    // the 0xFF marker (a reference count of -1), then the terminating byte.
    const std::int64_t markers = ff_count > 0 ? ff_count : 0;
    if (!image.Has(p - markers, markers)) return {};
    for (std::int64_t k = p - markers; k < p; ++k)
        if (bytes[k] != 0xFF) return {};
    const std::int64_t terminator = p + 4 + length;
    if (!image.Has(terminator, 1) || bytes[terminator] != 0) return {};
    for (std::int64_t k = p + 4; k < terminator; ++k) {
        const std::uint8_t b = bytes[k];
        if (b == 0) return {};
        if (!unrestricted && !classes.WideAllowed(static_cast<char16_t>(b))) return {};
    }
    image.step = static_cast<std::int32_t>(4 + length);
    image.byte = 0;
    return code_page.Decode(
        std::string_view(reinterpret_cast<const char*>(bytes + p + 4), static_cast<std::size_t>(length)));
}

}  // namespace tralkin
