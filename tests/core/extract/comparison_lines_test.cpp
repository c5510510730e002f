// The one-pass reading of a comparison file against the general line
// format (LineReader and ReadEscapedLine): the same lines, and entries paired
// from those lines.
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <string>
#include <vector>

#include "text/numeric.h"
#include "core/extract/extract_test_util.h"
#include "text/linefile.h"
#include "text/unicode.h"

namespace tralkin::test {
namespace {

using namespace std::string_literals;

// Comparison file bytes that take every turn of the reading: line ends of
// all three kinds, a missing last line end, empty lines, escapes (known,
// unknown, trailing), code-page and UTF-8 text, zero bytes, a lead byte
// without its trail byte.
const struct {
    const char* name;
    std::string bytes;
} kFiles[] = {
    {"empty", ""},
    {"crlf", "\r\n0:Cancel\r\nAbbrechen\r\n"},
    {"lf, lone cr, no last line end", "\n2:a\rb\n\r\n\r\rx:y\nlast"},
    {"escapes", "0:a\\tb\\\\c\\qd\\\r\nt\\r\\n\\\\\r\n\\\r\n"},
    {"gbk and zero bytes", "4:\xC8\xA1\xCF\xFB\r\n\xB4\xF2\xBF\xAA\\t\r\n9:a\0b\r\nc\0\r\n"s},
    {"lone lead byte", "1:ab\xC8\r\n\xC8\r\n"},
    {"utf-8 with mark", "\xEF\xBB\xBF\r\n3:\xE5\x8F\x96\xE6\xB6\x88\r\nok\\t\r\n7:plain\r\ntext"},
    {"long ascii lines", "12345678:" + std::string(70, 'x') + "\r\n" + std::string(33, 'y') + "\\n" + "\r\n"},
    {"no colon, signs, blanks", "  +12.5\r\nt\r\n-3:x\r\ny\r\n99999999999:z\r\nw\r\n"},
    {"position line left alone", "\r\n1:a\r\nb\r\n\r\n2:c\r\n"},
};

TEST(ComparisonLines, ReadsTheLinesAndEntriesOfTheLineFormat) {
    SharedState state = DeliveredState();
    auto gbk = CodePage::Open("936");
    ASSERT_TRUE(gbk);
    state.code_page = *gbk;
    for (const auto& f : kFiles) {
        SCOPED_TRACE(f.name);
        LineReader reader;
        reader.OpenBytes(f.bytes, state.code_page);
        std::vector<std::u16string> expected;
        for (std::u16string line; ReadEscapedLine(state.escape_map, &reader, line);) expected.push_back(line);

        ComparisonLines lines(f.bytes, state.code_page, state.escape_map);
        std::vector<std::u16string> got;
        for (std::u16string line; lines.Next(line);) got.push_back(line);
        EXPECT_EQ(got, expected);

        // The entries: the non-empty lines in pairs, the first of each split at its first ":".
        std::vector<std::u16string> non_empty;
        for (const auto& line : expected)
            if (!line.empty()) non_empty.push_back(line);
        std::vector<ComparisonEntry> expected_entries;
        for (std::size_t i = 0; i + 1 < non_empty.size(); i += 2) {
            const std::size_t colon = non_empty[i].find(u':');
            const std::string position = ToUtf8(non_empty[i].substr(0, colon));
            // A plain offset: blanks, digits, and within 32 bits.
            const bool plain = std::regex_match(position, std::regex("[ \t]*[0-9]+")) &&
                               std::stoll(position.substr(position.find_first_not_of(" \t")).substr(0, 12)) <= INT32_MAX;
            expected_entries.push_back({NumericInt32(non_empty[i].substr(0, colon)),
                                        colon == std::u16string::npos ? u"" : non_empty[i].substr(colon + 1),
                                        non_empty[i + 1], plain});
        }
        ComparisonLines entry_lines(f.bytes, state.code_page, state.escape_map);
        std::vector<ComparisonEntry> entries;
        for (ComparisonEntry entry; entry_lines.NextEntry(entry);) entries.push_back(entry);
        EXPECT_EQ(entries, expected_entries);
        EXPECT_EQ(entry_lines.PositionLines(), static_cast<std::int64_t>((non_empty.size() + 1) / 2));
    }
}

}  // namespace
}  // namespace tralkin::test
