// The engine's one-pass reading of a comparison file against the general
// path (LineReader and ReadEscapedLine): same lines, same entries applied,
// and every byte it changes inside a range it reports.
#include "replace/comparison_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replace/replace_engine.h"
#include "replace_fixture.h"

namespace tralkin::testing {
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
};

class ComparisonLinesTest : public ReplaceFixture {};

TEST_F(ComparisonLinesTest, ReadsTheLinesTheLineReaderReads) {
    for (const auto& f : kFiles) {
        SCOPED_TRACE(f.name);
        LineReader reader;
        reader.OpenBytes(f.bytes, state_.code_page);
        std::vector<std::u16string> expected;
        for (std::u16string line; ReadEscapedLine(state_.escape_map, &reader, line);) expected.push_back(line);

        ComparisonLines lines(f.bytes, state_.code_page, state_.escape_map);
        std::vector<std::u16string> got;
        for (std::u16string line; lines.Next(line);) got.push_back(line);
        EXPECT_EQ(got, expected);
    }
}

// Each kind over an image that holds matching strings at the positions the
// files name (some match, some do not): the same image and counts either way.
TEST_F(ComparisonLinesTest, AppliesTheSameEntriesAndReportsEveryChangedByte) {
    std::string program(256, 'z');
    program.replace(0, 7, "Cancel\0"s);
    program.replace(12, 5, "\xC8\xA1\xCF\xFB\0"s);
    program.replace(40, 4, "abc\0"s);
    program.replace(60, 10, "H\0i\0\0\0"s);
    program.replace(100, 14, Bytes({0x08, 0, 0, 0}) + "F\0i\0l\0e\0"s + "\0\0"s);
    program.replace(130, 15, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0, 0, 0}) + "Cancel\0"s);
    const std::string comparison =
        "\r\n0:Cancel\r\n\xC8\xA1\xCF\xFB\r\n\r\n12:\xC8\xA1\xCF\xFB\r\nOK\r\n40:abc\r\n\xB4\xF2\xBF\xAA\xCE\xC4\r\n"
        "60:Hi\r\nyo\r\n104:File\r\n\xCE\xC4\r\n138:Cancel\r\nC\\tx\r\n7:none\r\nx\r\n250:zzzzzz\r\ny\r\n"s;
    for (std::int16_t kind : {kReplaceVB, kReplaceUnicode, kReplaceAscii, kReplaceDelphi, std::int16_t{9}}) {
        for (bool pad : {false, true}) {
            SCOPED_TRACE(std::to_string(kind) + (pad ? " spaces" : " zeros"));
            ProgramImage general;
            ASSERT_TRUE(LoadProgramBytes({reinterpret_cast<const std::uint8_t*>(program.data()), program.size()},
                                         general).ok());
            ProgramImage fast = general;
            LineReader reader;
            reader.OpenBytes(comparison, state_.code_page);
            const ReplaceCounts expected = ApplyEntries(reader, general, {kind, pad}, state_);
            std::vector<ByteRange> changes;
            const ReplaceCounts got = ApplyComparisonBytes(comparison, fast, {kind, pad}, state_, &changes);

            EXPECT_EQ(got.EntryCount, expected.EntryCount);
            EXPECT_EQ(got.verified, expected.verified);
            EXPECT_EQ(got.written, expected.written);
            EXPECT_EQ(fast.AsChars(), general.AsChars());
            for (std::size_t i = 0; i < program.size(); ++i) {
                if (fast.AsChars()[i] == program[i]) continue;
                bool covered = false;
                for (const ByteRange& r : changes) covered |= static_cast<std::int64_t>(i) >= r.offset &&
                                                             static_cast<std::int64_t>(i) < r.offset + r.count;
                EXPECT_TRUE(covered) << "byte " << i << " changed outside the reported ranges";
            }
            if (kind != 9) EXPECT_GT(got.written, 0);
        }
    }
}

}  // namespace
}  // namespace tralkin::testing
