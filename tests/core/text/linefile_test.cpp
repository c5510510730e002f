/*
 * Tests for LineReader and LineWriter, which turn bytes in a code page or in UTF-8 into UTF-16
 * lines and back. LinesOf feeds bytes to a reader and checks, after each Next, that LineNumber
 * counts the lines read, and that AtEnd holds once Next returns false. The reader picks a form
 * (code page, UTF-8, or UTF-8 with a byte order mark), and a writer given that form writes the
 * same bytes back. Writers always end lines with CR LF.
 */
#include "text/linefile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/message_test_util.h"

namespace tralkin {
namespace {

// When bom is given, it receives whether the reader saw a UTF-8 byte order mark.
std::vector<std::u16string> LinesOf(std::string bytes, const CodePage& cp, bool* bom = nullptr) {
    LineReader reader;
    reader.OpenBytes(std::move(bytes), cp);
    std::vector<std::u16string> lines;
    std::u16string line;
    while (reader.Next(line)) {
        lines.push_back(line);
        EXPECT_EQ(reader.LineNumber(), lines.size());
    }
    EXPECT_TRUE(reader.AtEnd());
    if (bom) *bom = reader.WasUtf8Bom();
    return lines;
}

TEST(LineReader, AcceptsEveryLineEnd) {
    const CodePage cp = CodePage::Default1252();
    struct Case {
        std::string bytes;
        std::vector<std::u16string> lines;
    };
    // A final line end adds no empty line, so "a\r\n" is one line. "a\r\r\nb" is a lone CR
    // followed by a CR LF, which gives one empty line between a and b.
    const Case cases[] = {
        {"", {}},
        {"a", {u"a"}},
        {"a\r\n", {u"a"}},
        {"a\r\nb", {u"a", u"b"}},
        {"a\nb\rc\r\nd", {u"a", u"b", u"c", u"d"}},
        {"\r\n\r\n", {u"", u""}},
        {"a\r\r\nb", {u"a", u"", u"b"}},
        {"a\n\rb", {u"a", u"", u"b"}},  // LF CR is two line ends
        {"\r", {u""}},
        {"caf\xE9\r\n", {u"caf\u00E9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(LinesOf(c.bytes, cp), c.lines);
    }
}

TEST(LineReader, Utf8ByteOrderMarkOverridesTheCodePage) {
    // Code page 936 is opened so that the same character can be compared in its code-page bytes
    // and in UTF-8.
    const CodePage gbk = *CodePage::Open("936");
    bool bom = false;
    EXPECT_EQ(LinesOf("\xEF\xBB\xBF\xE4\xB8\xAD\r\nx", gbk, &bom), (std::vector<std::u16string>{u"中", u"x"}));
    EXPECT_TRUE(bom);
    EXPECT_EQ(LinesOf("\xD6\xD0\r\n", gbk, &bom), std::vector<std::u16string>{u"中"});
    EXPECT_FALSE(bom);
    // A file holding only the mark gives no lines but still reports the mark.
    EXPECT_EQ(LinesOf("\xEF\xBB\xBF", gbk, &bom), std::vector<std::u16string>{});
    EXPECT_TRUE(bom);
}

TEST(LineReader, Utf8WithoutAMarkIsReadAsUtf8AndWrittenBackSo) {
    // An editor saved the file as UTF-8 without a mark: valid UTF-8 with
    // non-ASCII bytes is read as UTF-8, and a writer given the reader's form
    // writes it back the same way. Code-page bytes that are not valid UTF-8,
    // and plain ASCII, stay with the code page.
    const CodePage gbk = *CodePage::Open("936");
    const struct {
        const char* bytes;
        std::u16string first_line;
        TextForm form;
    } cases[] = {
        {"Caf\xC3\xA9 \xE4\xB8\xAD\r\n", u"Caf\u00E9 \u4E2D", TextForm::kUtf8},
        {"\xD6\xD0\xCE\xC4\r\n", u"\u4E2D\u6587", TextForm::kCodePage},
        {"plain\r\n", u"plain", TextForm::kCodePage},
        {"\xEF\xBB\xBFx\r\n", u"x", TextForm::kUtf8Bom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        LineReader reader;
        reader.OpenBytes(c.bytes, gbk);
        std::u16string line;
        ASSERT_TRUE(reader.Next(line));
        EXPECT_EQ(line, c.first_line);
        EXPECT_EQ(reader.Form(), c.form);
        LineWriter writer(gbk, reader.Form());
        writer.WriteLine(line);
        // Round-trips byte for byte, so the detected form decides whether the writer adds a mark
        // and which encoding it uses.
        EXPECT_EQ(writer.Bytes(), c.bytes);
    }
}

TEST(LineWriter, WritesCrLfInTheCodePageOrUtf8WithBom) {
    const CodePage gbk = *CodePage::Open("936");
    LineWriter plain(gbk);
    plain.WriteLine(u"中a");
    plain.WriteLine(u"");
    plain.WriteLine(u"\u0E01");
    // A character the code page cannot hold is written as '?', and each line, including the empty
    // one, ends with CR LF.
    EXPECT_EQ(plain.Bytes(), "\xD6\xD0" "a\r\n\r\n?\r\n");
    EXPECT_EQ(plain.LineCount(), 3u);

    // Passing true gives a UTF-8 writer, which puts the mark out before any line is written.
    LineWriter utf8(gbk, true);
    EXPECT_EQ(utf8.Bytes(), "\xEF\xBB\xBF");
    utf8.WriteLine(u"\u0E01");
    // TakeBytes returns the bytes written so far, starting with the mark.
    EXPECT_EQ(utf8.TakeBytes(), "\xEF\xBB\xBF\xE0\xB8\x81\r\n");

    // A writer keeps its own copy of the code page.
    LineWriter from_temporary(*CodePage::Open("1251"));
    from_temporary.WriteLine(u"Я");
    EXPECT_EQ(from_temporary.Bytes(), "\xDF\r\n");
}

TEST(LineFiles, ReadAllLinesFromDisk) {
    char folder_template[] = "/tmp/tralkin-linefile-XXXXXX";
    ASSERT_NE(mkdtemp(folder_template), nullptr);
    const std::filesystem::path folder = folder_template;
    const std::filesystem::path file = folder / "lines.txt";
    std::ofstream(file, std::ios::binary) << "one\r\ntwo\nthree";

    std::vector<std::u16string> lines;
    // Starts at true so the check proves that ReadAllLines sets it to false.
    bool bom = true;
    ASSERT_TRUE(ReadAllLines(file, CodePage::Default1252(), lines, &bom).ok());
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"one", u"two", u"three"}));
    EXPECT_FALSE(bom);

    // Reuses the lines vector from the first read; only the failing Status and the file name in
    // its text are checked.
    const Status missing = ReadAllLines(folder / "missing.txt", CodePage::Default1252(), lines);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(EnglishText(missing).find("missing.txt"), std::string::npos);

    LineReader reader;
    EXPECT_FALSE(reader.Open(folder / "missing.txt", CodePage::Default1252()).ok());
    std::u16string line = u"x";
    // After a failed Open, Next returns false and clears the line it was given.
    EXPECT_FALSE(reader.Next(line));
    EXPECT_TRUE(line.empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tralkin
