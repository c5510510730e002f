/*
 * Holds one row per string kind and the lookups over it: by kind number through a direct index, by
 * command-line name, by comparison file suffix and by search page. The direct index is only
 * correct because a compile-time check keeps the rows in StringKind order. Suffix matching ignores
 * case and prefers the longest suffix that matches, so a name ending ".a.txt" is ASCII and not VB,
 * even though ".txt" also matches.
 */
#include "extract/string_kinds.h"

#include <array>

#include "config/pages.h"
#include "extract/scanners.h"
#include "extract/string_writers.h"
#include "text/unicode.h"

namespace tralkin {

namespace {

using namespace std::string_view_literals;

// Rows sit in StringKind order (VB 0, Unicode 1, ASCII 2, Delphi 3). The two UTF-16 kinds have a
// two-byte padding space and fit translations by characters. The two code-page kinds have a
// one-byte space and fit by bytes.
constexpr std::array<StringKindRow, 4> kRows = {{
    {StringKind::kVB, "vb", u".txt", kPageSearchStr, kVBModeCount, kMsgVBScanDone, kMsgVBUnreadable, " \0"sv,
     false, &Settings::VBStrMinLen, &Settings::VBStrMaxLen, SearchVB, VerifyVB, WriteVBString},
    {StringKind::kUnicode, "unicode", u".u.txt", kPageSearchUni, kUnicodeModeCount, kMsgUnicodeScanDone,
     kMsgUnicodeUnreadable, " \0"sv, false, &Settings::UniCodeMinLen, &Settings::UniCodeMaxLen, SearchUnicode,
     VerifyUnicode, WriteUnicodeString},
    {StringKind::kASCII, "ascii", u".a.txt", kPageSearchAsc, kAsciiModeCount, kMsgAsciiScanDone,
     kMsgAsciiUnreadable, " "sv, true, &Settings::ASCIIMinLen, &Settings::ASCIIMaxLen, SearchAscii, VerifyAscii,
     WriteAsciiString},
    {StringKind::kDelphi, "delphi", u".d.txt", kPageSearchDelphiAscII, kDelphiModeCount, kMsgDelphiScanDone,
     kMsgDelphiUnreadable, " "sv, true, &Settings::DelphiStrMinLen, &Settings::DelphiStrMaxLen, SearchDelphi,
     VerifyDelphi, WriteDelphiString},
}};

// Evaluated at compile time, so reordering the rows or renumbering StringKind stops the build
// instead of making FindStringKind(kind) return the wrong row.
constexpr bool RowsInKindOrder() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<std::size_t>(kRows[i].kind) != i) return false;
    return true;
}
static_assert(RowsInKindOrder(), "FindStringKind indexes the table by the kind's number");

// Folds only A to Z, so the suffix comparison is case-insensitive for ASCII letters alone.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool EndsWithIgnoringCase(std::u16string_view text, std::u16string_view suffix) {
    if (text.size() < suffix.size()) return false;
    // Keeps just the tail that is as long as the suffix, so the loop below compares the ends
    // character by character.
    text.remove_prefix(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (Lower(text[i]) != Lower(suffix[i])) return false;
    return true;
}

}  // namespace

std::span<const StringKindRow> StringKinds() { return kRows; }

const StringKindRow* FindStringKind(StringKind kind) {
    // A negative kind, for example -1, becomes a huge size_t after the cast and fails the bound
    // check, giving nullptr.
    const auto index = static_cast<std::size_t>(kind);
    return index < kRows.size() ? &kRows[index] : nullptr;
}

const StringKindRow* FindStringKind(std::string_view name) {
    for (const StringKindRow& row : kRows)
        if (row.name == name) return &row;
    return nullptr;
}

StringKind KindForComparisonName(std::u16string_view comparison_name) {
    const StringKindRow* best = nullptr;
    for (const StringKindRow& row : kRows)
        if (EndsWithIgnoringCase(comparison_name, row.suffix) && (!best || row.suffix.size() > best->suffix.size()))
            best = &row;
    return best ? best->kind : StringKind::kVB;
}

std::u16string_view PageComparisonSuffix(int page) {
    // The text-resource pages have no row, so they are checked before the row search.
    if (page == kPageSearchText || page == kPageRepText) return kTextDictionarySuffix;
    for (const StringKindRow& row : kRows)
        if (row.search_page == page) return row.suffix;
    return {};
}

StringKind KindForComparisonFile(const std::filesystem::path& comparison_name) {
    // The path's narrow string is treated as UTF-8 and widened, so suffixes compare as UTF-16.
    return KindForComparisonName(FromUtf8(comparison_name.string()));
}

}  // namespace tralkin
