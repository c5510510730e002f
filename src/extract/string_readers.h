// The string readers of the four kinds. Each reads at a file offset it is
// given (for VB and Delphi strings: the offset of the 4-byte length field),
// checks every byte it touches against the file's bounds, leaves the image
// as it was and says what it found in a StringRead. The scanners walk the
// file with them and the replace engine verifies an entry with them before
// overwriting it.
#pragma once

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "config/settings.h"
#include "extract/program_image.h"
#include "text/codepage.h"

namespace tralkin {

// What a reader found at an offset.
struct StringRead {
    std::u16string text;      // the text; empty: no string there
    std::int64_t bytes = 0;   // bytes of the text in the file (no prefix, no terminator)
    bool terminated = false;  // a zero ended it (not part of it)
};

// ---- ASCII strings -------------------------------------------------------

// Byte rules of the pointer-driven ASCII modes.
enum AsciiByteRule : int {
    kAsciiClassRule = 0,       // ByteClass entry non-zero
    kAsciiNonControlRule = 1,  // 32 or above, and 9, 10, 13
    kAsciiAnyByteRule = 2,     // any byte (0 still ends the string)
};

// The run of ByteClass-allowed bytes at `at`, one character per byte
// (0xE9 becomes U+00E9). Not terminated at the end of the file or at a
// refused byte.
[[nodiscard]] StringRead ReadAsciiRun(const ProgramImage& image, std::int64_t at, const CharacterClasses& classes);

// One string for the pointer-driven scan: fewer than max_len bytes, at least
// min_len, ended by 0, every byte passing `byte_rule`; decoded in the code
// page and cut at its first NUL (bytes still counts them all). Anything
// else gives an empty, unterminated read.
[[nodiscard]] StringRead ReadAsciiAtPointer(const ProgramImage& image, std::int64_t at, int byte_rule,
                                            std::int32_t min_len, std::int32_t max_len,
                                            const CharacterClasses& classes, const CodePage& code_page);
[[nodiscard]] bool AsciiByteAllowed(std::uint8_t b, int byte_rule, const CharacterClasses& classes);

// ---- Unicode strings -----------------------------------------------------

// Code-unit rules of the pointer-driven Unicode modes.
enum UnicodeRule : int {
    kUnicodeClassRule = 0,      // WideClass entry non-zero
    kUnicodeGbkTableRule = 1,   // loaded table from "UniCodeGBK"
    kUnicodeBig5TableRule = 2,  // loaded table from "UniCodeBIG5"
    kUnicodeChineseRule = 3,    // loaded table from "UniCodeChinese"
    kUnicodeAnyRule = 4,        // anything outside U+D800-U+F8FF
};

// Size of a character table file: 65536 bits.
inline constexpr std::size_t kCharTableFileSize = 8192;

// The loaded table of rules 1 to 3, indexed by the code unit itself.
struct CharTable {
    std::bitset<65536> allowed;
};

// File bit k (byte k / 8, most significant bit first) belongs to code unit
// k XOR 0x8000. Missing bytes of a short or missing file count as unset.
// The result also allows every WideClass character (the "SearchStr" set).
void LoadCharTable(const std::filesystem::path& file, const CharacterClasses& classes, CharTable& table);
// The bit index in a table file of a code unit (inverse of the rule above).
[[nodiscard]] constexpr std::uint32_t CharTableBit(char16_t unit) { return unit ^ 0x8000u; }

[[nodiscard]] bool UnicodeUnitAllowed(char16_t unit, int rule, const CharacterClasses& classes,
                                      const CharTable& table);

// The run of WideClass-allowed UTF-16LE code units at `at`. Not terminated
// when fewer than 2 bytes remain or at a refused unit.
[[nodiscard]] StringRead ReadUnicodeRun(const ProgramImage& image, std::int64_t at, const CharacterClasses& classes);

// One string for the pointer-driven scan: at least min_len and fewer than
// max_len code units, ended by a code unit 0, each passing `rule`.
[[nodiscard]] StringRead ReadUnicodeAtPointer(const ProgramImage& image, std::int64_t at, int rule,
                                              std::int32_t min_len, std::int32_t max_len,
                                              const CharacterClasses& classes, const CharTable& table);

// ---- VB strings ----------------------------------------------------------
// Layout at the length field p: 4-byte byte length L, L bytes of UTF-16LE,
// a code unit 0.

// The length L at `at` when 4 bytes can be read there and L lies within
// VBStrMinLen..VBStrMaxLen (and is even when VBOnlySearchEven).
[[nodiscard]] std::optional<std::int32_t> CheckVBHeader(const ProgramImage& image, std::int64_t at,
                                                        const Settings& settings);
// The text after the length field at `at` that holds `length`, or an empty
// read when the layout is not met (bytes: the units read, two bytes each).
// unrestricted: any non-zero unit; else WideClass-allowed units.
[[nodiscard]] StringRead ReadVBString(const ProgramImage& image, std::int64_t at, std::int32_t length,
                                      bool unrestricted, const CharacterClasses& classes);

// ---- Delphi strings ------------------------------------------------------
// Layout at the length field p: ff_count bytes 0xFF before it (a reference
// count of -1 when 4), 4-byte length L, L code-page bytes, a byte 0.

// The length L at `at` when 4 bytes can be read there and L lies within
// DelphiStrMinLen..DelphiStrMaxLen.
[[nodiscard]] std::optional<std::int32_t> CheckDelphiHeader(const ProgramImage& image, std::int64_t at,
                                                            const Settings& settings);
// The decoded text after the length field at `at` that holds `length`, or
// an empty read when the layout is not fully met. unrestricted: any non-zero
// byte; else bytes whose WideClass entry (as a code unit below 256) is
// non-zero.
[[nodiscard]] StringRead ReadDelphiString(const ProgramImage& image, std::int64_t at, std::int32_t length,
                                          bool unrestricted, std::int32_t ff_count, const CharacterClasses& classes,
                                          const CodePage& code_page);

}  // namespace tralkin
