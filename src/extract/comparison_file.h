// The comparison file: entries of three lines (empty, "position:source",
// translation) in the code page, lines 2 and 3 in the escaped line format.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "text/codepage.h"
#include "text/escape.h"

namespace tralkin {

struct ComparisonEntry {
    std::int32_t position = 0;
    std::u16string source;
    std::u16string translation;
    // The position line's number is plain decimal digits (after blanks) that
    // fit the offsets; anything else ("", "abc", "10 24", "-3", "1023.5")
    // still pairs its lines but names no place in a program file.
    bool position_valid = true;

    friend bool operator==(const ComparisonEntry&, const ComparisonEntry&) = default;
};

// Collects the entries of a scan in memory and writes the file in one
// atomic step, so a failed scan never leaves half a file behind.
class ComparisonWriter {
public:
    ComparisonWriter(const EscapeMap& map, const CodePage& code_page);

    // One scanner entry: the translation line repeats the source text.
    // An empty text is refused (false): its empty translation line would be
    // skipped on reading and shift the pairing of every later entry.
    bool Add(std::int64_t position, std::u16string_view text);
    // Same for a text of one character per byte (byte 0xE9 is U+00E9).
    bool AddLatin1(std::int64_t position, std::string_view bytes);
    // A full entry (tools that write translations). Refuses an empty source
    // or translation for the reason above.
    bool AddEntry(std::int64_t position, std::u16string_view source, std::u16string_view translation);

    // Room for about `bytes` of output, so a large scan does not copy its
    // output while it grows; a hint that may be ignored.
    void Reserve(std::size_t bytes);

    // Texts read as UTF-16 may hold characters the code page cannot: with
    // this set, the first such text turns the whole file into UTF-8 with a
    // byte-order mark (what was written so far is converted) instead of
    // writing "?" for them.
    void AllowUtf8() { allow_utf8_ = true; }
    // True once the file is UTF-8 for that reason.
    [[nodiscard]] bool WroteUtf8() const { return utf8_; }

    [[nodiscard]] std::int64_t EntryCount() const { return entries_; }
    [[nodiscard]] std::int64_t RefusedCount() const { return refused_; }
    // The file's bytes. Code-page bytes that would read back as UTF-8 are
    // turned into UTF-8 with its mark here (see CodePage::AsUnambiguousUtf8).
    [[nodiscard]] const std::string& Bytes();
    // Replaces (or creates) the file with the entries; a scan that found
    // nothing leaves a zero-byte file.
    [[nodiscard]] Status Commit(const std::filesystem::path& file);

private:
    void AppendLine(std::u16string_view line);
    void SwitchToUtf8();
    void AppendPrefix(std::int64_t position);
    // The whole entry when every character of text is below 128 (and the
    // per-character table is sound); false, nothing appended, otherwise.
    template <typename Char>
    bool AppendPlainEntry(std::int64_t position, const Char* text, std::size_t size);

    const EscapeMap& map_;
    const CodePage& code_page_;
    // Encoded, escaped form of each code below 128; empty when the general
    // path must be taken (never, for the ASCII-compatible code pages).
    std::array<std::string, 128> ascii_form_;
    std::array<bool, 128> identity_{};  // the character stands for itself
    bool ascii_fast_ = false;
    // The same forms as small fixed arrays for the plain-entry road.
    static constexpr std::uint8_t kEscaped = 1, kNotAscii = 2;
    std::array<std::uint8_t, 256> char_flags_{};
    std::array<std::uint8_t, 128> form_size_{};
    std::array<std::array<char, 8>, 128> form_{};
    bool prefix_plain_ = false;  // digits, '-' and ':' stand for themselves
    std::string bytes_;
    std::u16string scratch_;
    std::int64_t entries_ = 0;
    std::int64_t refused_ = 0;
    bool allow_utf8_ = false;
    bool utf8_ = false;
};

// The lines and entries of a comparison file: the same lines, line ends,
// byte-order mark, UTF-8 detection, code page and unescaping as a LineReader read through
// ReadEscapedLine, in one pass over the bytes and without an allocation per
// line (a comparison file of a large program holds hundreds of thousands of
// lines, and ASCII lines are most of them).
class ComparisonLines {
public:
    // `bytes`, `code_page` and `escape_map` must outlive the reader.
    ComparisonLines(std::string_view bytes, const CodePage& code_page, const EscapeMap& escape_map);

    // The next line, decoded and unescaped, without its line end (CR LF, LF
    // or a lone CR); false at the end of the bytes, `line` then empty.
    bool Next(std::u16string& line);

    // The next entry by the reading rules: lines empty after unescaping are
    // skipped, the rest pair up (position line, translation line); the
    // position line splits at its first ":" and its leading number is the
    // position (position_valid says whether it is a plain offset). False at
    // the end; a position line left without a translation line at the end
    // is dropped (but counted).
    bool NextEntry(ComparisonEntry& entry);
    // Position lines NextEntry has read, the dropped last one included.
    [[nodiscard]] std::int64_t PositionLines() const { return position_lines_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    const CodePage& code_page_;
    const EscapeMap& escape_map_;
    bool utf8_ = false;
    // ASCII bytes decode to the same code units, as the code page's own
    // ASCII shortcut (or UTF-8) decodes them.
    bool ascii_is_identity_ = false;
    std::u16string line_;
    std::int64_t position_lines_ = 0;
};

// All entries of the bytes of a comparison file, appended to `entries`.
void ReadComparisonEntries(std::string_view bytes, const EscapeMap& map, const CodePage& code_page,
                           std::vector<ComparisonEntry>& entries);
[[nodiscard]] Status ReadComparisonFile(const std::filesystem::path& file, const EscapeMap& map,
                                        const CodePage& code_page, std::vector<ComparisonEntry>& entries);

}  // namespace tralkin
