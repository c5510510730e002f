// The string readers of the four kinds. Each reads at the image's current
// position (for VB and Delphi strings: the offset of the 4-byte length
// field), checks every byte it touches against the file's bounds, and may be
// called on its own: the scanners walk the file with them and the replace
// engine verifies an entry with them before overwriting it.
#pragma once

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "config/settings.h"
#include "extract/program_image.h"
#include "text/codepage.h"

namespace tralkin {

// ---- ASCII strings -------------------------------------------------------

// Byte rules of the pointer-driven ASCII modes.
enum AsciiByteRule : int {
    kAsciiClassRule = 0,       // ByteClass entry non-zero
    kAsciiNonControlRule = 1,  // 32 or above, and 9, 10, 13
    kAsciiAnyByteRule = 2,     // any byte (0 still ends the string)
};

// The run of ByteClass-allowed bytes at position, one character per byte
// (0xE9 becomes U+00E9). terminated: a byte 0 ended it (not part of it);
// false at the end of the file or at a refused byte.
[[nodiscard]] std::u16string ReadAsciiRun(ProgramImage& image, const CharacterClasses& classes,
                                          bool& terminated);

// One string for the pointer-driven scan: fewer than max_len bytes, at least
// min_len, ended by 0, every byte passing `byte_rule`; decoded in the code
// page and cut at its first NUL. Records the byte count in image.byte_count.
// Gives up with an empty text and terminated false.
[[nodiscard]] std::u16string ReadAsciiAtPointer(ProgramImage& image, bool& terminated, int byte_rule,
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

// The run of WideClass-allowed UTF-16LE code units at position.
// terminated: a code unit 0 ended it; false when fewer than 2 bytes remain
// or at a refused unit.
[[nodiscard]] std::u16string ReadUnicodeRun(ProgramImage& image, const CharacterClasses& classes,
                                            bool& terminated);

// One string for the pointer-driven scan: at least min_len and fewer than
// max_len code units, ended by a code unit 0, each passing `rule`.
[[nodiscard]] std::u16string ReadUnicodeAtPointer(ProgramImage& image, bool& terminated, int rule,
                                                  std::int32_t min_len, std::int32_t max_len,
                                                  const CharacterClasses& classes, const CharTable& table);

// ---- VB strings ----------------------------------------------------------
// Layout at the length field p: 4-byte byte length L, L bytes of UTF-16LE,
// a code unit 0.

// True when 4 bytes can be read at position and their value L lies within
// VBStrMinLen..VBStrMaxLen (and is even when VBOnlySearchEven); L goes to
// image.length_field.
[[nodiscard]] bool CheckVBHeader(ProgramImage& image, const Settings& settings);
// The text after the length field just checked, or empty when the layout is
// not met. unrestricted: any non-zero unit; else WideClass-allowed units.
[[nodiscard]] std::u16string ReadVBString(ProgramImage& image, bool unrestricted, const CharacterClasses& classes);

// ---- Delphi strings ------------------------------------------------------
// Layout at the length field p: ff_count bytes 0xFF before it (a reference
// count of -1 when 4), 4-byte length L, L code-page bytes, a byte 0.

// True when 4 bytes can be read at position and their value L lies within
// DelphiStrMinLen..DelphiStrMaxLen; L goes to image.length_field.
[[nodiscard]] bool CheckDelphiHeader(ProgramImage& image, const Settings& settings);
// The decoded text after the length field just checked, or empty when the
// layout is not fully met. unrestricted: any non-zero byte; else bytes whose
// WideClass entry (as a code unit below 256) is non-zero.
[[nodiscard]] std::u16string ReadDelphiString(ProgramImage& image, bool unrestricted, std::int32_t ff_count,
                                              const CharacterClasses& classes, const CodePage& code_page);

}  // namespace tralkin
