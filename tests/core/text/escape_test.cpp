/*
 * Checks the escape map and the escaped-line reader and writer. LoadEscapeMap turns a list of
 * code:substitute pairs into two 256-entry tables: escape_ maps a code to its substitute, and
 * unescape_ maps it back, with 255 meaning no entry. WriteEscapedLine puts a backslash and the
 * substitute in place of each mapped code, and ReadEscapedLine reverses this from left to right.
 * Both work in place on the caller's string when no file object is given, or through a LineWriter
 * or LineReader when one is.
 */
#include "text/escape.h"

#include <gtest/gtest.h>

#include "text/linefile.h"

namespace tralkin {
namespace {

EscapeMap MapOf(std::u16string_view text) {
    EscapeMap map;
    LoadEscapeMap(map, text);
    return map;
}

TEST(EscapeMap, LoadBuildsBothTables) {
    struct Case {
        std::u16string_view map;
        // Expected entries; every other entry of both tables stays 255.
        std::vector<std::pair<int, int>> escapes;
        std::vector<std::pair<int, int>> unescapes;
    };
    // A duplicate code keeps its last substitute in escape_ but leaves both substitutes in
    // unescape_. Spaces around numbers are skipped, and a non-number reads as 0. Fractions round
    // half to even, so 2.5 gives 2 and 3.5 gives 4. An empty item reads as 0:0. A value outside
    // 0..255 ends the map and keeps the pairs before it; 255.5 rounds to 256 and so gives an empty
    // map.
    const Case cases[] = {
        {u"", {}, {}},
        {u"9:116,10:110,13:114,92:92",
         {{9, 116}, {10, 110}, {13, 114}, {92, 92}},
         {{116, 9}, {110, 10}, {114, 13}, {92, 92}}},
        {u"7", {{7, 0}}, {{0, 7}}},                         // no colon: substitute 0
        {u"10:110,300:1,13:114", {{10, 110}}, {{110, 10}}},  // out of range ends the map
        {u"10:110,-1:5,13:114", {{10, 110}}, {{110, 10}}},
        {u"10:110,10:114", {{10, 114}}, {{110, 10}, {114, 10}}},
        {u" 9 : 116 ,x:65", {{9, 116}, {0, 65}}, {{116, 9}, {65, 0}}},
        {u"2.5:3.5,0.5:254.5", {{2, 4}, {0, 254}}, {{4, 2}, {254, 0}}},  // halves to even
        {u"1:255", {}, {{255, 1}}},  // substitute 255 escapes nothing, but reads back
        {u"1:2,,3:4,", {{1, 2}, {0, 0}, {3, 4}}, {{2, 1}, {0, 0}, {4, 3}}},
        {u"255.5:1", {}, {}},  // rounds to 256
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map.begin(), c.map.end()));
        const EscapeMap map = MapOf(c.map);
        std::array<std::uint8_t, 256> escape;
        std::array<std::uint8_t, 256> unescape;
        escape.fill(255);
        unescape.fill(255);
        // The expected tables start as all 255 and take only the listed entries.
        for (auto [a, b] : c.escapes) escape[a] = static_cast<std::uint8_t>(b);
        for (auto [a, b] : c.unescapes) unescape[a] = static_cast<std::uint8_t>(b);
        EXPECT_EQ(map.escape_, escape);
        EXPECT_EQ(map.unescape_, unescape);
    }
}

TEST(EscapeMap, ReloadReplacesEverything) {
    EscapeMap map = MapOf(u"9:116,92:92");
    // Loading again clears both tables before reading the new list.
    LoadEscapeMap(map, u"10:110");
    EXPECT_EQ(map.escape_[9], EscapeMap::kNoEntry);
    EXPECT_EQ(map.unescape_[92], EscapeMap::kNoEntry);
    EXPECT_EQ(map.escape_[10], 110);
}

TEST(EscapedLine, EscapeAndUnescape) {
    struct Case {
        std::u16string_view map;
        std::u16string text;     // what the program holds
        std::u16string written;  // the escaped line
        std::u16string read;     // what reading the written line gives
    };
    // With the map 10:110,10:114, a newline is written as \r, using its last substitute, and \r
    // reads back as a newline. A code such as U+00C8 escapes like any other code below 256, while
    // code units of 256 and above pass through unchanged.
    const Case cases[] = {
        {u"", u"a\\nb\t", u"a\\nb\t", u"a\\nb\t"},
        {u"10:110,13:114,92:92", u"a\r\nb\\c", u"a\\r\\nb\\\\c", u"a\r\nb\\c"},
        {u"10:110", u"a\\nb", u"a\\nb", u"a\nb"},  // backslash not escaped: no round trip
        {u"7", std::u16string(u"x\u0007y"), std::u16string(u"x\\\0y", 4), std::u16string(u"x\u0007y")},
        {u"10:110,10:114", u"\n", u"\\r", u"\n"},
        {u"200:65,92:92", u"\u00C8\u4E2D", u"\\A\u4E2D", u"\u00C8\u4E2D"},
        {u"65:66", u"\\\u4E2D", u"\\\u4E2D", u"\\\u4E2D"},  // backslash + CJK stays two characters
        {u"92:92", u"\xD83D\xDE00\\", u"\xD83D\xDE00\\\\", u"\xD83D\xDE00\\"},
        {u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map.begin(), c.map.end()));
        const EscapeMap map = MapOf(c.map);
        std::u16string text = c.text;
        // With no writer, the escaped form replaces the text in place, and ReadEscapedLine then
        // turns it back in the same string.
        WriteEscapedLine(map, nullptr, text);
        EXPECT_EQ(text, c.written);
        EXPECT_TRUE(ReadEscapedLine(map, nullptr, text));
        EXPECT_EQ(text, c.read);
    }
}

TEST(EscapedLine, ReadingIsLeftToRightWithoutNesting) {
    const EscapeMap map = MapOf(u"10:110,92:92");
    struct Case {
        std::u16string line;
        std::u16string read;
    };
    // After a backslash one character is read, and the scan continues past it without looking
    // again. So backslash, backslash, n gives a backslash and then n, not a newline. A backslash
    // followed by an unmapped character, by a code unit above 255, or by nothing at all stays as
    // written.
    const Case cases[] = {
        {u"\\\\n", u"\\n"},
        {u"\\\\\\n", u"\\\n"},
        {u"\\q", u"\\q"},        // unmapped escape stays as written
        {u"ab\\", u"ab\\"},      // lone trailing backslash copied through
        {u"\\", u"\\"},
        {std::u16string(u"\\\xFFFF"), std::u16string(u"\\\xFFFF")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        std::u16string text = c.line;
        EXPECT_TRUE(ReadEscapedLine(map, nullptr, text));
        EXPECT_EQ(text, c.read);
    }
}

TEST(EscapedLine, FileFormsLeaveTheCallersTextAlone) {
    const EscapeMap map = MapOf(u"9:116,10:110,13:114,92:92");
    const CodePage cp = CodePage::Default1252();
    LineWriter writer(cp);
    std::u16string text = u"tab\there\r\nback\\slash";
    // Through a writer, the escaped line goes to the buffer ended by CR LF, while the caller's
    // text keeps its real tab, CR LF and backslash. An empty text gives a bare CR LF.
    WriteEscapedLine(map, &writer, text);
    EXPECT_EQ(text, u"tab\there\r\nback\\slash");
    std::u16string empty;
    WriteEscapedLine(map, &writer, empty);
    EXPECT_EQ(writer.Bytes(), "tab\\there\\r\\nback\\\\slash\r\n\r\n");

    LineReader reader;
    // Reads the written bytes back, one line per call.
    reader.OpenBytes(writer.Bytes(), cp);
    std::u16string line = u"junk";
    ASSERT_TRUE(ReadEscapedLine(map, &reader, line));
    EXPECT_EQ(line, u"tab\there\r\nback\\slash");
    ASSERT_TRUE(ReadEscapedLine(map, &reader, line));
    EXPECT_EQ(line, u"");
    line = u"junk";
    // At the end of input the read fails and also empties the line it was given.
    EXPECT_FALSE(ReadEscapedLine(map, &reader, line));
    EXPECT_EQ(line, u"");
}

TEST(CodeUnits, RoundTripThroughSignedCodes) {
    // Five code units, including an embedded NUL, so the length is given explicitly.
    const std::u16string text(u"A\u4E2D\xFFFF\0z", 5);
    const auto codes = StringToCodes(text);
    ASSERT_EQ(codes.size(), text.size());
    EXPECT_EQ(codes[0], 65);
    EXPECT_EQ(codes[1], 0x4E2D);
    // Code units are read as signed 16-bit values, so 0xFFFF becomes -1, and CodesToString turns
    // them back.
    EXPECT_EQ(codes[2], -1);
    EXPECT_EQ(CodesToString(codes), text);
    EXPECT_TRUE(StringToCodes(u"").empty());
    EXPECT_EQ(CodesToString({}), u"");
}

}  // namespace
}  // namespace tralkin
