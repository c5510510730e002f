// The comparison file: the lines a scanner writes and the reading rules.
#include <gtest/gtest.h>

#include "core/file_rewrite.h"
#include "core/extract/extract_test_util.h"

namespace tralkin::test {
namespace {

TEST(ComparisonWriter, WritesThreeLinesPerEntry) {
    SharedState state = DeliveredState();
    ComparisonWriter out(state.escape_map, state.code_page);
    EXPECT_TRUE(out.Add(512, u"File"));
    EXPECT_TRUE(out.AddLatin1(104, "a\tb\\c"));
    // Each entry is an empty line, then "position:source", then the translation, all ending in CR
    // LF. Add writes its text as both source and translation. The escape map turns tab into "\t"
    // and backslash into "\\", so "a\tb\\c" becomes a\\tb\\\\c in the bytes.
    EXPECT_EQ(out.Bytes(), "\r\n512:File\r\nFile\r\n\r\n104:a\\tb\\\\c\r\na\\tb\\\\c\r\n");
    // EntryCount counts only the calls that wrote an entry.
    EXPECT_EQ(out.EntryCount(), 2);
}

TEST(ComparisonWriter, RefusesEmptyTexts) {
    // An empty translation line would be skipped on reading and shift every later entry.
    SharedState state = DeliveredState();
    ComparisonWriter out(state.escape_map, state.code_page);
    // The empty source is refused for Add and for AddLatin1 alike.
    EXPECT_FALSE(out.Add(1, u""));
    EXPECT_FALSE(out.AddLatin1(1, ""));
    // AddEntry is refused for an empty translation even when the source is not empty.
    EXPECT_FALSE(out.AddEntry(1, u"x", u""));
    // A refused call writes nothing at all, not even the leading empty line.
    EXPECT_EQ(out.Bytes(), "");
    // RefusedCount goes up once per refused call, here once for each of the three.
    EXPECT_EQ(out.RefusedCount(), 3);
}

TEST(ComparisonWriter, FastPathWritesWhatTheLineFormatWrites) {
    // The per-character table must give the bytes of WriteEscapedLine + LineWriter,
    // for every code page and map the settings can name.
    const char* code_pages[] = {"1252", "936", "950", "932", "UTF-8"};
    const char16_t* maps[] = {u"9:116,10:110,13:114,92:92", u"", u"58:99,48:122,9:116"};
    const std::u16string texts[] = {u"plain", u"tab\there", u"a:b:c", u"0\\9", u"\u00e9t\u00e9", u"\u4e2d\u6587:\t",
                                    u"\r\n"};
    for (const char* cp_name : code_pages) {
        auto cp = CodePage::Open(cp_name);
        ASSERT_TRUE(cp) << cp_name;
        for (const char16_t* map_text : maps) {
            EscapeMap map;
            LoadEscapeMap(map, map_text);
            ComparisonWriter out(map, *cp);
            LineWriter reference(*cp);
            // Positions step by 1000 and the Latin-1 twin takes position + 1, so each entry in the
            // compared output has its own position.
            std::int64_t position = 0;
            for (const auto& text : texts) {
                out.Add(position, text);
                bool narrow = true;
                // Only texts whose every unit is below 256 can be handed to AddLatin1 as one byte
                // per character.
                for (char16_t c : text) narrow = narrow && c < 256;
                // The reference builds the same three lines by hand: an empty line, then the
                // escaped "position:text", then the escaped translation.
                reference.WriteLine(u"");
                std::u16string line = FromUtf8(std::to_string(position)) + u":" + text;
                WriteEscapedLine(map, &reference, line);
                std::u16string translation = text;
                WriteEscapedLine(map, &reference, translation);
                if (narrow) {
                    std::string bytes;
                    // Each unit becomes the byte of the same value, which is the form AddLatin1
                    // expects.
                    for (char16_t c : text) bytes.push_back(static_cast<char>(c));
                    out.AddLatin1(position + 1, bytes);
                    reference.WriteLine(u"");
                    line = FromUtf8(std::to_string(position + 1)) + u":" + text;
                    WriteEscapedLine(map, &reference, line);
                    translation = text;
                    WriteEscapedLine(map, &reference, translation);
                }
                position += 1000;
            }
            // The whole output is compared once per code page and map, so a difference in any
            // entry fails that pair.
            EXPECT_EQ(out.Bytes(), reference.Bytes()) << cp_name << " / " << ToUtf8(map_text);
        }
    }
}

TEST(ReadComparisonEntries, ReadingRules) {
    SharedState state = DeliveredState();
    const struct {
        const char* name;
        std::string file;
        std::vector<ComparisonEntry> expected;
    } cases[] = {
        {"colons after the first belong to the text", "\r\n7:12:30:45\r\n12:30\r\n", {{7, u"12:30:45", u"12:30"}}},
        {"extra empty lines change nothing", "\r\n\r\n\r\n1:a\r\nA\r\n\r\n\r\n2:b\r\nB\r\n\r\n",
         {{1, u"a", u"A"}, {2, u"b", u"B"}}},
        {"an emptied translation shifts the pairing", "\r\n1:a\r\n\r\n\r\n2:b\r\nB\r\n",
         {{1, u"a", u"2:b"}}},
        {"a position line without a colon", "\r\nabc\r\nx\r\n", {{0, u"", u"x", /*position_valid=*/false}}},
        {"escapes are undone", "\r\n3:a\\tb\r\na\\nb\r\n", {{3, u"a\tb", u"a\nb"}}},
        {"a zero-byte file has no entries", "", {}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE names the case in any failure inside this iteration.
        SCOPED_TRACE(c.name);
        std::vector<ComparisonEntry> entries;
        ReadComparisonEntries(c.file, state.escape_map, state.code_page, entries);
        EXPECT_EQ(entries, c.expected);
    }
}

TEST(ComparisonLines, Utf8WithoutAMarkIsReadAsUtf8) {
    // A comparison file saved as UTF-8 by an editor was read in the code
    // page and written into the program as mojibake. The whole file is one
    // form: valid UTF-8 with non-ASCII bytes is UTF-8, anything else the
    // code page's.
    SharedState state = DeliveredState();
    // Code page 936 is chosen so that code-page bytes and UTF-8 bytes can both appear in an
    // unmarked file.
    state.code_page = *CodePage::Open("936");
    const struct {
        const char* bytes;
        std::u16string source, translation;
    } cases[] = {
        {"\r\n5:Caf\xC3\xA9\r\n\xE5\x92\x96\xE5\x95\xA1\r\n", u"Caf\u00E9", u"\u5496\u5561"},
        {"\r\n5:Menu\r\n\xB2\xCB\xB5\xA5\r\n", u"Menu", u"\u83DC\u5355"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::vector<ComparisonEntry> entries;
        ReadComparisonEntries(c.bytes, state.escape_map, state.code_page, entries);
        // ASSERT stops the iteration before entries[0] is read when the count is wrong.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].source, c.source);
        EXPECT_EQ(entries[0].translation, c.translation);
    }
}

TEST(ComparisonWriter, TextsTheCodePageCannotHoldTurnTheFileIntoUtf8) {
    SharedState state = DeliveredState();
    state.code_page = *CodePage::Open("936");
    ComparisonWriter plain(state.escape_map, state.code_page);
    // The character cannot be written in code page 936, and without AllowUtf8 the writer keeps the
    // code page.
    plain.Add(1, u"\u0E01");
    EXPECT_EQ(plain.Bytes(), "\r\n1:?\r\n?\r\n") << "without leave, the code page's stand-in";
    EXPECT_FALSE(plain.WroteUtf8());

    ComparisonWriter out(state.escape_map, state.code_page);
    // AllowUtf8 lets the writer switch the whole file to UTF-8 once a text cannot be written in
    // the code page.
    out.AllowUtf8();
    out.Add(10, u"Hi\t");
    out.Add(20, u"\u4E2D");
    // Up to here every text fits the code page, so the output is still in code page 936.
    EXPECT_FALSE(out.WroteUtf8()) << "GBK holds these";
    out.Add(30, u"\u0E01\u0E02");
    out.Add(40, u"More");
    // WroteUtf8 reports the switch, which the entry at 30 caused.
    EXPECT_TRUE(out.WroteUtf8());
    // After the switch the file starts with the UTF-8 mark (EF BB BF), and the earlier entries at
    // 10 and 20 are also in UTF-8. The file therefore holds one form throughout.
    EXPECT_EQ(out.Bytes(), "\xEF\xBB\xBF\r\n10:Hi\\t\r\nHi\\t\r\n\r\n20:\xE4\xB8\xAD\r\n\xE4\xB8\xAD\r\n"
                           "\r\n30:\xE0\xB8\x81\xE0\xB8\x82\r\n\xE0\xB8\x81\xE0\xB8\x82\r\n\r\n40:More\r\nMore\r\n");
    std::vector<ComparisonEntry> entries;
    // The reader sees the mark and decodes every line as UTF-8 rather than in the code page.
    ReadComparisonEntries(out.Bytes(), state.escape_map, state.code_page, entries);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2].source, u"\u0E01\u0E02");
}

TEST(ComparisonWriter, CodePageBytesThatReadAsUtf8AreWrittenAsUtf8) {
    // GBK writes U+8ACC as D5 89, which is also valid UTF-8: a reader would
    // take the file for UTF-8 and find another text. Such a file is written
    // as UTF-8 with its mark, and reads back the same.
    SharedState state = DeliveredState();
    state.code_page = *CodePage::Open("936");
    ComparisonWriter out(state.escape_map, state.code_page);
    out.Add(6, u"\u8ACC");
    EXPECT_EQ(out.Bytes(), "\xEF\xBB\xBF\r\n6:\xE8\xAB\x8C\r\n\xE8\xAB\x8C\r\n");
    std::vector<ComparisonEntry> entries;
    ReadComparisonEntries(out.Bytes(), state.escape_map, state.code_page, entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].source, u"\u8ACC");

    // LineWriter follows the same rule as ComparisonWriter, adding the mark when its code-page
    // bytes would read as UTF-8.
    LineWriter lines(state.code_page);
    lines.WriteLine(u"\u8ACC");
    EXPECT_EQ(lines.Bytes(), "\xEF\xBB\xBF\xE8\xAB\x8C\r\n");
    LineWriter plain(state.code_page);
    plain.WriteLine(u"\u4E2D");
    EXPECT_EQ(plain.Bytes(), "\xD6\xD0\r\n") << "not valid UTF-8: stays in the code page";
}

// The round trip covers position 0 and INT32_MAX, a text holding CR LF and a backslash, and a text
// holding a colon after the first one. Escaping makes all of these survive the line format.
TEST(ComparisonFile, RoundTripThroughAFile) {
    TempFolder dir;
    SharedState state = DeliveredState();
    auto gbk = CodePage::Open("936");
    ASSERT_TRUE(gbk);
    state.code_page = *gbk;
    ComparisonWriter out(state.escape_map, state.code_page);
    const std::vector<ComparisonEntry> entries = {
        {0, u"\u53d6\u6d88", u"\u53d6\u6d88"}, {42, u"a\r\nb\\", u"a\r\nb\\"}, {2147483647, u"x:y", u"x:y"}};
    // Add copies the source into the translation, which is why the expected entries have both
    // fields equal.
    for (const auto& e : entries) out.Add(e.position, e.source);
    ASSERT_TRUE(out.Commit(dir / "app.exe.a.txt").ok());
    std::vector<ComparisonEntry> back;
    ASSERT_TRUE(ReadComparisonFile(dir / "app.exe.a.txt", state.escape_map, state.code_page, back).ok());
    EXPECT_EQ(back, entries);

    // Committing a writer with no entries still replaces the file, leaving it at zero bytes.
    ComparisonWriter nothing(state.escape_map, state.code_page);
    ASSERT_TRUE(nothing.Commit(dir / "app.exe.a.txt").ok());
    EXPECT_EQ(std::filesystem::file_size(dir / "app.exe.a.txt"), 0u);
}

TEST(ComparisonFile, AFailedWriteLeavesTheOldFile) {
    TempFolder dir;
    SharedState state = DeliveredState();
    WriteBytes(dir / "old.txt", "\r\n1:old\r\nold\r\n");
    ComparisonWriter out(state.escape_map, state.code_page);
    out.Add(5, u"new");
    // The hook answers false only for the "rename-into-place" step, so that step fails while every
    // earlier step of the rewrite goes ahead.
    SetRewriteFaultHookForTesting([](std::string_view step) { return step != "rename-into-place"; });
    const Status status = out.Commit(dir / "old.txt");
    // The hook is reset right after Commit so that later tests run without the injected failure.
    SetRewriteFaultHookForTesting(nullptr);
    EXPECT_FALSE(status.ok());
    // The old bytes must remain exactly as they were, meaning nothing was written into the target
    // before the rename.
    EXPECT_EQ(FileBytes(dir / "old.txt"), "\r\n1:old\r\nold\r\n");
}

}  // namespace
}  // namespace tralkin::test
