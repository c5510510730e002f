// The string kinds: one row each, and everything that differs between the
// kinds is in its row. The scanners' commands, the replace engine, the
// window's pages and lists, the kind preset from a comparison file name and
// the command line are all driven from this table, so a new kind is a new
// row and its own search, verify and write functions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "core/command.h"
#include "extract/comparison_file.h"
#include "extract/program_image.h"

namespace tralkin {

// The kinds, numbered as the items of the replace page's kind list
// (替换方式, replace method) and of the split page's decision list.
enum class StringKind : std::int16_t { kVB = 0, kUnicode = 1, kASCII = 2, kDelphi = 3 };

struct ScanRequest;
struct StringWriteOptions;

using SearchFunction = CommandResult (*)(const ScanRequest& request, const CommandState& state,
                                         const Environment& env);
// The span (text bytes of the source string) when the image still holds the
// entry's source text at its position; nothing otherwise.
using VerifyFunction = std::optional<std::int32_t> (*)(const ProgramImage& image, const ComparisonEntry& entry,
                                                       const CommandState& state);
// Writes a verified entry's translation into its span (and length prefix).
using WriteFunction = void (*)(const ComparisonEntry& entry, std::int32_t span, ProgramImage& image,
                               const StringWriteOptions& options);

struct StringKindRow {
    StringKind kind;
    std::string_view name;        // on the command line: "vb", "unicode", "ascii", "delphi"
    std::u16string_view suffix;   // of the comparison file its search page proposes
    int search_page;              // the page of its Search command
    int mode_count;               // items of that page's search-mode list
    int done_message;             // what its search ends with
    int unreadable_message;       // its search's "program file could not be read"
    std::string_view space;       // one space in the kind's encoding, the padding unit
    bool fit_in_bytes;            // a translation fits by code-page bytes (else by characters)
    std::int32_t Settings::*min_length;  // the search limits, in the settings' own unit
    std::int32_t Settings::*max_length;
    SearchFunction search;
    VerifyFunction verify;
    WriteFunction write;
};

// Every kind, in the order of StringKind.
[[nodiscard]] std::span<const StringKindRow> StringKinds();
// The row of a kind; nullptr for a number outside the table (a list with no
// selection, say).
[[nodiscard]] const StringKindRow* FindStringKind(StringKind kind);
[[nodiscard]] const StringKindRow* FindStringKind(std::string_view name);

// The kind a comparison file's name suggests: the row whose suffix ends the
// name, in any case, the longest suffix winning (".a.txt" before ".txt");
// VB when none does.
[[nodiscard]] StringKind KindForComparisonName(std::u16string_view comparison_name);
[[nodiscard]] StringKind KindForComparisonFile(const std::filesystem::path& comparison_name);

// The comparison suffix a page proposes after the program file name: a
// search page its kind's, the text-resource pages ".dic"; empty for pages
// without one and for numbers outside the pages.
[[nodiscard]] std::u16string_view PageComparisonSuffix(int page);

}  // namespace tralkin
