// The four scanners and the Search commands behind the four search pages.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "config/settings.h"
#include "core/command.h"
#include "core/message_numbers.h"
#include "extract/comparison_file.h"
#include "extract/pe_image.h"
#include "extract/program_image.h"
#include "extract/string_readers.h"

namespace tralkin {

// Items of the search-mode lists.
inline constexpr int kAsciiModeCount = 4;    // 0 plain, 1-3 pointer-driven with byte rule item - 1
inline constexpr int kUnicodeModeCount = 6;  // 0 plain, 1-5 pointer-driven with rule item - 1
inline constexpr int kDelphiModeCount = 2;   // 0 class check, 1 unrestricted
inline constexpr int kVBModeCount = 2;       // 0 class check, 1 unrestricted

// What one search page hands its command.
struct ScanRequest {
    std::filesystem::path program_file;     // ProgramFileName
    std::filesystem::path comparison_file;  // ComparisonFileName
    int mode = 0;                           // the selected item of the page's mode list; -1: none
    bool exclude_overlap = false;           // the page's "exclude overlapping items" box
};

// ---- the scans over a loaded image ------------------------------------------

// Plain ASCII scan: runs of ByteClass bytes ended by 0, at least min_len
// long; a longer run than max_len keeps its rightmost max_len characters.
void ScanAscii(const ProgramImage& image, std::int32_t min_len, std::int32_t max_len,
               const CharacterClasses& classes, ComparisonWriter& out);
// The same scan read straight from the file in windows of `window` bytes,
// so memory stays small whatever the file size; the entries are those of
// ScanAscii on the whole file. Fails like LoadProgramFile (and trims the
// file name the same way).
inline constexpr std::size_t kScanWindow = std::size_t{1} << 20;
[[nodiscard]] Status ScanAsciiFile(std::filesystem::path& file, std::int32_t min_len, std::int32_t max_len,
                                   const CharacterClasses& classes, ComparisonWriter& out,
                                   std::size_t window = kScanWindow);
void ScanAsciiByPointers(const ProgramImage& image, const ImageMap& map, int byte_rule, bool exclude_overlap,
                         const Settings& settings, const CharacterClasses& classes, const CodePage& code_page,
                         ComparisonWriter& out);
// A length in characters as bytes for ScanUnicode, kept within 32 bits
// whatever the settings file says.
[[nodiscard]] constexpr std::int32_t UnicodeBytes(std::int32_t characters) {
    const std::int64_t bytes = static_cast<std::int64_t>(characters) * 2;
    return bytes > INT32_MAX ? INT32_MAX : bytes < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(bytes);
}
// Plain Unicode scan at every byte offset; lengths in bytes.
void ScanUnicode(const ProgramImage& image, std::int32_t min_bytes, std::int32_t max_bytes,
                 const CharacterClasses& classes, ComparisonWriter& out);
// ScanUnicode read straight from the file in windows, as ScanAsciiFile.
[[nodiscard]] Status ScanUnicodeFile(std::filesystem::path& file, std::int32_t min_bytes, std::int32_t max_bytes,
                                     const CharacterClasses& classes, ComparisonWriter& out,
                                     std::size_t window = kScanWindow);
void ScanUnicodeByPointers(const ProgramImage& image, const ImageMap& map, int rule, bool exclude_overlap,
                           const Settings& settings, const CharacterClasses& classes, const CharTable& table,
                           ComparisonWriter& out);
void ScanDelphi(const ProgramImage& image, const Settings& settings, bool unrestricted, const CharacterClasses& classes,
                const CodePage& code_page, ComparisonWriter& out);
void ScanVB(const ProgramImage& image, const Settings& settings, bool unrestricted, const CharacterClasses& classes,
            ComparisonWriter& out);

// ---- the commands --------------------------------------------------------------
// Each runs the program input check, loads the image, scans, writes the
// comparison file in one piece (through the code page state.code_page) and
// releases the image. The result carries the message to show and the number
// of entries written.

[[nodiscard]] CommandResult SearchAscii(const ScanRequest& request, const CommandState& state,
                                        const Environment& env);
[[nodiscard]] CommandResult SearchUnicode(const ScanRequest& request, const CommandState& state,
                                          const Environment& env);
[[nodiscard]] CommandResult SearchDelphi(const ScanRequest& request, const CommandState& state,
                                         const Environment& env);
[[nodiscard]] CommandResult SearchVB(const ScanRequest& request, const CommandState& state, const Environment& env);

}  // namespace tralkin
