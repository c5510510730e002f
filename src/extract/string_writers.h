// Checking and writing back one entry of each kind: the verify and write
// functions of the string-kind table. Verifying reads by layout and text
// only (the class tables decide what a scan finds, not what may be written
// back); writing touches nothing outside the string's span and its length
// prefix.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "config/settings.h"
#include "extract/comparison_file.h"
#include "extract/program_image.h"
#include "text/codepage.h"

namespace tralkin {

struct StringWriteOptions {
    std::string_view pattern;  // laid, repeated, over the span before the translation
    bool PadWithSpaces = false;
    const CodePage* code_page = nullptr;  // for ASCII and Delphi strings
};

// The entry's position is its first text byte (after the length prefix for
// VB and Delphi). Each answers the span (number of text bytes of the source
// string) when the image still holds the source there; nothing otherwise,
// and nothing for an empty source. Every read stays inside the image.
[[nodiscard]] std::optional<std::int32_t> VerifyVB(const ProgramImage& image, const ComparisonEntry& entry,
                                                   const CommandState& state);
[[nodiscard]] std::optional<std::int32_t> VerifyUnicode(const ProgramImage& image, const ComparisonEntry& entry,
                                                        const CommandState& state);
// The bytes up to the zero byte equal the source one character per byte or
// through the code page.
[[nodiscard]] std::optional<std::int32_t> VerifyAscii(const ProgramImage& image, const ComparisonEntry& entry,
                                                      const CommandState& state);
[[nodiscard]] std::optional<std::int32_t> VerifyDelphi(const ProgramImage& image, const ComparisonEntry& entry,
                                                       const CommandState& state);

// Write one verified entry (span from its Verify function) into the image:
// the span is padded, the translation encoded and cut to the span (a
// double-byte character may lose its second byte), and the length prefix,
// when padding with zeros, set to the bytes kept.
void WriteVBString(const ComparisonEntry& entry, std::int32_t span, ProgramImage& image,
                   const StringWriteOptions& options);
void WriteUnicodeString(const ComparisonEntry& entry, std::int32_t span, ProgramImage& image,
                        const StringWriteOptions& options);
void WriteAsciiString(const ComparisonEntry& entry, std::int32_t span, ProgramImage& image,
                      const StringWriteOptions& options);
void WriteDelphiString(const ComparisonEntry& entry, std::int32_t span, ProgramImage& image,
                       const StringWriteOptions& options);

}  // namespace tralkin
